# Converts the demo's drawn images into textures and click masks:
#   cmake -DPNG2DDS=<tool> -DART=<folder with images.txt> -DOUT=<Resources> -P ConvertArt.cmake
file(STRINGS ${ART}/images.txt entries)
foreach(entry ${entries})
    string(REPLACE " " ";" fields "${entry}")
    list(GET fields 0 image)
    list(GET fields 1 format)
    get_filename_component(folder ${OUT}/${image} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${PNG2DDS} ${format} ${ART}/${image}.png ${OUT}/${image}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "png2dds failed on ${image}")
    endif()
endforeach()
