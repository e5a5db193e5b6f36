// The XML reader against pugixml (its default parse) and RapidXML, on the same enciphered
// documents: a typical layer file and generated 1 MB and 10 MB files of typical elements and
// attributes. "File" runs read, decipher and parse a file from disk (the page cache, after
// the first run); "Parse" runs parse a fresh in-memory copy of the plain text, which every
// parser gets the same way. The bare decipher is measured against memcpy. After the table
// the ratios of the same run are printed: ours / pugixml and ours / RapidXML for "Parse"
// and "File" at each size, and decipher / memcpy (below 1: ours is faster).
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_BUILD_BENCH=ON
//   cmake --build build/release --target xml_bench && build/release/bench/xml_bench
#include "core/Utilities.h"
#include "core/XmlNode.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using quorl::Utilities;
using quorl::XmlNode;

namespace
{

// A small deterministic generator (the documents are the same on every run).
struct Lcg
{
    // The fixed seed makes each generator start the same sequence: the first Next(5) gives 3, so
    // the first generated element of a document is a marker.
    unsigned state = 12345;
    unsigned Next(unsigned n)
    {
        // The product wraps modulo 2^32, which unsigned arithmetic defines. Next then shifts out
        // the low eight bits, because the lowest bits of such a generator repeat after very few
        // steps, and the remainder yields 0 to n - 1, so n must not be 0.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    }
};

// The opening tag stays unclosed while attributes are appended, and only the last branch ends it,
// as a parent with pages or as an empty element. Each draw advances the caller's generator, so
// adding or removing one changes what follows in the document.
std::string Sprite(Lcg& r, int i)
{
    static char const* const kinds[] = {"button", "static", "flipbook", "marker", "string"};
    std::string const kind = kinds[r.Next(5)];
    std::string s = "\t<" + kind + " name=\"" + kind + std::to_string(i) + "\" image=\"obj_" +
                    std::to_string(r.Next(400)) + "\" x=\"" + std::to_string(r.Next(1024)) +
                    "\" y=\"" + std::to_string(r.Next(768)) + "\" left=\"0\" right=\"" +
                    std::to_string(16 + r.Next(256)) + "\" top=\"0\" bottom=\"" +
                    std::to_string(16 + r.Next(256)) + "\"";
    // The accented letters are two UTF-8 bytes each, and the entity gives the parsers a reference
    // to translate, not just text to pass over.
    if (kind == "string")
        s +=
            " text=\"Caf\xC3\xA9 &amp; cr\xC3\xA8me\" font=\"serif\" size=\"18\" hAlign=\"center\"";
    if (r.Next(3) == 0)
        s += " render_mode=\"additive\" alpha=\"200\" angle=\"-12.5\"";
    if (kind == "flipbook")
    {
        s += " path=\"objects\" fps=\"12\">\n";
        // The page count, 2 to 7, is drawn once in the initialiser; a draw in the condition would
        // move the limit at each step.
        for (unsigned p = 0, n = 2 + r.Next(6); p < n; ++p)
            s += "\t\t<page image=\"frame_" + std::to_string(p) + "\" time=\"0.083\"/>\n";
        s += "\t</flipbook>\n";
    }
    else
    {
        s += "/>\n";
    }
    return s;
}

std::string ActionList(Lcg& r, int i)
{
    // The index drawn in the loop below is Next(6), so its bound has to follow the number of
    // entries here. The if_flag entry nests three elements deep, where the others are single empty
    // elements.
    static char const* const actions[] = {
        R"(<fade_alpha sprite="(layer):door" alpha="255" time="0.5" wait="1"/>)",
        R"(<play_wave name="click"/>)",
        R"(<set_flag name="door_open" value="1"/>)",
        R"(<move_to sprite="hand" x="512.5" y="300" time="1.25"/>)",
        R"(<if_flag name="key_found"><true><set_screen name="hall"/></true></if_flag>)",
        R"(<delay time="0.25"/>)",
    };
    std::string s = "\t<action_list name=\"list" + std::to_string(i) + "\">\n";
    for (unsigned a = 0, n = 3 + r.Next(8); a < n; ++a)
        s += std::string("\t\t") + actions[r.Next(6)] + "\n";
    return s + "\t</action_list>\n";
}

// A layer file of about 120 sprites and 20 action lists, or a file grown to `bytes`.
std::string Document(std::size_t bytes)
{
    // A new generator for each document means that the larger files begin with the same elements
    // as the layer file and simply go on longer.
    Lcg r;
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated -->\n"
                      "<layer clock=\"main\">\n\t<background name=\"bg\" image=\"room\" "
                      "left=\"0\" right=\"1024\" top=\"0\" bottom=\"768\"/>\n";
    int i = 0;
    // With bytes at 0 the count decides: of 140 elements every seventh is an action list, which
    // gives 20 lists and 120 sprites. Otherwise whole elements are added until the size is
    // reached, so the text ends a little above it.
    while (bytes ? doc.size() < bytes : i < 140)
    {
        doc += (i % 7 == 6) ? ActionList(r, i) : Sprite(r, i);
        ++i;
    }
    return doc + "</layer>\n";
}

struct Fixture
{
    std::string folder;
    // The enciphered files and their plain texts share one index, 0 to 2, which is also the
    // argument of the File and Parse benchmarks.
    std::string path[3];
    std::string plain[3];

    Fixture()
    {
        // A folder of this run's own, so that runs at the same time do not share files.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorl-xml-bench-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable string, and the
        // final name is known only after it succeeds.
        if (!mkdtemp(pattern.data()))
        {
            std::perror("cannot make a temporary folder");
            std::exit(1);
        }
        folder = pattern;
        std::size_t const sizes[3] = {0, 1u << 20, 10u << 20};
        char const* const names[3] = {"layer.qrl", "1mb.qrl", "10mb.qrl"};
        for (int i = 0; i < 3; ++i)
        {
            plain[i] = Document(sizes[i]);
            std::string enciphered = plain[i];
            // The position starts at the size here and in ReadDeciphered; both sides must start
            // alike for the plain text to come back.
            unsigned position = unsigned(enciphered.size());
            Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(enciphered.data()),
                                   unsigned(enciphered.size()), position);
            path[i] = folder + "/" + names[i];
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before a benchmark opens it.
            std::ofstream(path[i], std::ios::binary)
                .write(enciphered.data(), std::streamsize(enciphered.size()));
        }
    }
    ~Fixture()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& Files()
{
    // Built on the first call. The benchmarks make that call before their timed loop, so
    // generating the documents is not measured, and a run filtered to Decipher and Memcpy never
    // writes the files.
    static Fixture fixture;
    return fixture;
}

// Read and decipher as the engine does, for the other two parsers.
std::unique_ptr<char[]> ReadDeciphered(std::string const& path, unsigned& size)
{
    std::unique_ptr<char[]> data = Utilities::ReadFile(path, &size, 1); // + a zero terminator
    unsigned position = size;
    Utilities::CryptBuffer(reinterpret_cast<unsigned char*>(data.get()), size, position);
    return data;
}

void SetBytes(benchmark::State& state, std::size_t bytes)
{
    // Both factors are widened first: at 10 MB, 410 iterations already exceed 32 bits.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void FileOurs(benchmark::State& state)
{
    std::string const& path = Files().path[state.range(0)];
    for (auto _ : state)
    {
        XmlNode const* root = XmlNode::ReadFile(path, true);
        if (!root)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        // Closing inside the loop puts the teardown of the tree in the measured time, as the
        // document destructors do for the other two parsers.
        XmlNode::CloseFile(root);
    }
    SetBytes(state, Files().plain[state.range(0)].size());
}

void FilePugi(benchmark::State& state)
{
    std::string const& path = Files().path[state.range(0)];
    for (auto _ : state)
    {
        unsigned size = 0;
        std::unique_ptr<char[]> data = ReadDeciphered(path, size);
        // The document points into data, which is declared first and therefore destroyed after it.
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(data.get(), size))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    SetBytes(state, Files().plain[state.range(0)].size());
}

void FileRapid(benchmark::State& state)
{
    std::string const& path = Files().path[state.range(0)];
    for (auto _ : state)
    {
        unsigned size = 0;
        std::unique_ptr<char[]> data = ReadDeciphered(path, size);
        rapidxml::xml_document<> doc;
        // RapidXML takes no length and stops at the zero terminator, so the extra byte requested
        // from ReadFile is essential here. It reports malformed input by throwing, hence no result
        // to test.
        doc.parse<0>(data.get());
        benchmark::DoNotOptimize(doc.first_node());
    }
    SetBytes(state, Files().plain[state.range(0)].size());
}

// A fresh copy of the plain text, as every in-place parser needs.
std::unique_ptr<char[]> Copy(std::string const& text)
{
    // The extra byte carries the terminator. An in-place parser alters its buffer, so each
    // iteration needs a new copy; that cost is timed for all three parsers and draws their ratios
    // slightly towards 1.
    std::unique_ptr<char[]> data(new char[text.size() + 1]);
    std::memcpy(data.get(), text.c_str(), text.size() + 1);
    return data;
}

void ParseOurs(benchmark::State& state)
{
    std::string const& text = Files().plain[state.range(0)];
    for (auto _ : state)
    {
        XmlNode const* root = XmlNode::ReadBuffer(Copy(text), unsigned(text.size()), "", false);
        if (!root)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        XmlNode::CloseFile(root);
    }
    SetBytes(state, text.size());
}

void ParsePugi(benchmark::State& state)
{
    std::string const& text = Files().plain[state.range(0)];
    for (auto _ : state)
    {
        std::unique_ptr<char[]> data = Copy(text);
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(data.get(), text.size()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    SetBytes(state, text.size());
}

void ParseRapid(benchmark::State& state)
{
    std::string const& text = Files().plain[state.range(0)];
    for (auto _ : state)
    {
        std::unique_ptr<char[]> data = Copy(text);
        rapidxml::xml_document<> doc;
        doc.parse<0>(data.get());
        benchmark::DoNotOptimize(doc.first_node());
    }
    SetBytes(state, text.size());
}

void Decipher(benchmark::State& state)
{
    std::vector<unsigned char> buffer(std::size_t(state.range(0)), 'x');
    unsigned position = 0;
    for (auto _ : state)
    {
        Utilities::CryptBuffer(buffer.data(), unsigned(buffer.size()), position);
        // Makes the compiler assume that memory is read here, so that it does not drop writes
        // whose result nothing uses.
        benchmark::ClobberMemory();
    }
    SetBytes(state, buffer.size());
}

void Memcpy(benchmark::State& state)
{
    // Both buffers are filled before the loop, which keeps the first touch of their pages out of
    // the timing.
    std::vector<unsigned char> from(std::size_t(state.range(0)), 'x');
    std::vector<unsigned char> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    SetBytes(state, from.size());
}

// 0: typical layer file, 1: 1 MB, 2: 10 MB.
BENCHMARK(FileOurs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilePugi)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(FileRapid)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseOurs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParsePugi)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseRapid)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
// These arguments are byte counts, not document indexes, and become part of the name: 64 << 10
// gives "Decipher/65536", the key that the buffers list in main must reproduce.
BENCHMARK(Decipher)->Arg(64 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Arg(64 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

// The console table as usual, keeping each benchmark's real time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs)
        {
            // Aggregates such as mean and median are left out, and so are runs that ended in
            // SkipWithError. The accumulated time covers all iterations, hence the division; a
            // repeated name keeps its last time.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_seconds[run.benchmark_name()] =
                    run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // "a / b" per argument, for those arguments where both ran.
    void PrintRatio(char const* label, std::string const& a, std::string const& b,
                    std::vector<std::pair<std::string, char const*>> const& args) const
    {
        std::printf("%-38s", label);
        for (auto const& [arg, name] : args)
        {
            // The key is the full benchmark name, such as "ParseOurs/0". Registration options that
            // add a suffix to the name, like UseRealTime, would make this lookup miss.
            auto const x = m_seconds.find(a + "/" + arg);
            auto const y = m_seconds.find(b + "/" + arg);
            // A pair missing one side, for instance because of a filter, is passed over and only
            // the label remains. With 300 and 200 microseconds this prints 1.50.
            if (x != m_seconds.end() && y != m_seconds.end() && y->second > 0)
                std::printf("  %s %.2f", name, x->second / y->second);
        }
        std::printf("\n");
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Initialize removes the flags it knows from argv, so whatever is left afterwards is reported
    // as unrecognised and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<std::pair<std::string, char const*>> const documents = {
        {"0", "layer"}, {"1", "1MB"}, {"2", "10MB"}};
    std::vector<std::pair<std::string, char const*>> const buffers = {
        {std::to_string(64 << 10), "64KB"},
        {std::to_string(1 << 20), "1MB"},
        {std::to_string(10 << 20), "10MB"}};
    std::printf("\nRatios of real time in this run (below 1: ours is faster)\n");
    reporter.PrintRatio("parse: ours / pugixml", "ParseOurs", "ParsePugi", documents);
    reporter.PrintRatio("parse: ours / RapidXML", "ParseOurs", "ParseRapid", documents);
    reporter.PrintRatio("read+decipher+parse: ours / pugixml", "FileOurs", "FilePugi", documents);
    reporter.PrintRatio("read+decipher+parse: ours / RapidXML", "FileOurs", "FileRapid",
                        documents);
    reporter.PrintRatio("decipher / memcpy", "Decipher", "Memcpy", buffers);
    return 0;
}
