// Finding a place by name: the offers after a key, for an index of 10 000
// names (the figure should stay within 2 ms a key), and building the index
// (done once per data set).
//
//   build/bench/place_search
//   build/bench/place_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "PlaceIndex.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Written names; the index holds at least 10 000 once the few of one name
// close together are taken as one place (the counter "names" says how many).
constexpr int kNames = 10050;

// Names as the region's places and rivers have them: a first part, a
// second, sometimes a second word; spread wide, so that few of one name
// lie close enough together to count as one place.
std::vector<PlaceIndex::Place> places()
{
    static const char *const first[] = {"Alt", "Neu", "Ober", "Unter", "Groß", "Klein", "Nieder", "Hohen",
                                        "Mühl", "Weiß", "Schön", "Rot", "Brak", "Oster", "Lauter", "Fels"};
    static const char *const second[] = {"bach", "feld", "heim", "hausen", "dorf", "au", "brück", "wald",
                                         "stätt", "rode", "berg", "weiler", "holm", "ingen", "born", "see"};
    static const char *const word[] = {"Bad ", "Sankt ", "Hof ", "Markt "};
    static const char *const kinds[] = {"Gemeinde", "Stadt", "Fließgewässer"};
    std::mt19937 rng(7);
    std::vector<PlaceIndex::Place> list;
    for (int i = 0; i < kNames; ++i) {
        QString name = QString::fromUtf8(first[rng() % 16]) + QString::fromUtf8(second[rng() % 16]);
        if (rng() % 4 == 0)
            name = QString::fromUtf8(word[rng() % 4]) + name;
        if (rng() % 3 == 0)
            name += QStringLiteral("-%1").arg(rng() % 400);
        list.push_back(PlaceIndex::Place{name, QString::fromUtf8(kinds[rng() % 3]), QString(),
                                         double(rng() % 480000), double(rng() % 480000)});
    }
    return list;
}

const PlaceIndex &index()
{
    static const PlaceIndex built(places());
    return built;
}

void BM_OffersAfterKey(benchmark::State &state, const char *typed)
{
    const PlaceIndex &idx = index();
    const QString text = QString::fromUtf8(typed);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto offers = idx.offers(text);
        found = offers.size();
        benchmark::DoNotOptimize(offers.data());
    }
    state.counters["names"] = double(idx.size());
    state.counters["offers"] = double(found);
}

// The keys of one search, typed one after the other, and the worst cases:
// a single letter, a text found only inside names, one found nowhere.
BENCHMARK_CAPTURE(BM_OffersAfterKey, m, "m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OffersAfterKey, mue, "mü")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OffersAfterKey, muehlb, "muehlb")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OffersAfterKey, word_start, "holm")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OffersAfterKey, inside, "ach")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OffersAfterKey, nowhere, "xyzq")->Unit(benchmark::kMicrosecond);

void BM_BuildIndex(benchmark::State &state)
{
    const std::vector<PlaceIndex::Place> list = places();
    for (auto _ : state) {
        PlaceIndex built(list);
        benchmark::DoNotOptimize(built.size());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
