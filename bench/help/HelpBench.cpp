// The help reader's text scans grow in step with their input: a contents
// file whose attribute holds nothing but '&' (which once took 3.3 s for
// 1 MiB, because every '&' searched the rest of the text for its ';').
#include "help/HtmlScan.h"
#include "help/Sitemap.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string contentsWithAmpersands(std::size_t count)
{
    return "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + std::string(count, '&') +
           "\"><param name=\"Local\" value=\"a.htm\"></OBJECT></UL>";
}

void BM_SitemapOfAmpersands(benchmark::State& state)
{
    const std::string text = contentsWithAmpersands(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vorantel::help::parseSitemap(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SitemapOfAmpersands)->RangeMultiplier(4)->Range(1 << 14, 1 << 23)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
