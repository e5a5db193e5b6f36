// qcrypt INPUT [OUTPUT]
//
// Enciphers or deciphers a data file with the data-file cipher and the key this build was
// configured with. The cipher is its own inverse, so the same command does both. Without
// OUTPUT the input is replaced. The output is written safely (a temporary file renamed over
// the target), so a failure leaves any old output as it was. Exit status 0 on success, 1 on
// a read or write failure, 2 on bad usage.
#include "core/Utilities.h"
#include "core/WriteBuffer.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: qcrypt INPUT [OUTPUT]\n"
                             "Enciphers or deciphers INPUT with the build's data-file key.\n");
        return 2;
    }
    std::string const input = argv[1];
    std::string const output = argc == 3 ? argv[2] : argv[1];

    unsigned size = 0;
    std::unique_ptr<char[]> data = quorl::Utilities::ReadFile(input, &size, 0);
    if (!data)
    {
        std::fprintf(stderr, "qcrypt: cannot read %s\n", input.c_str());
        return 1;
    }
    quorl::WriteBuffer buffer;
    buffer.Append(data.get(), size);
    buffer.Encrypt();
    if (!buffer.WriteToFile(output))
    {
        std::fprintf(stderr, "qcrypt: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
