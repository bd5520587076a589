// The link store and the launch menu on the host: the tree codec, start-up
// with a links file, loading the links and rebuilding the menu.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_links.h"
#include "formats/shell_link.h"
#include "formats/tree_file.h"
#include "framework/headless/headless.h"
#include "main/main_form.h"
#include "main/menu/launch_search.h"
#include "main/store/link_nodes.h"
#include "program_headers.h"

namespace {

// Ends in a backslash, because every path below is built by plain concatenation onto it.
constexpr char kFolder[] = "C:\\Program Files\\Stavlo\\";

// Builds 40 targets that alternate between programs and documents. Even i picks program i/2 % 5,
// so i=0 gives "C:\Program Files\Блокнот 0\notepad.exe" and i=2 gives "C:\Program Files\Офис
// 2\Текст.exe". Odd i gives a document, so i=1 gives "D:\Документы\Отчёты 2001\Отчёт за квартал
// 1.txt".
std::vector<std::string> Targets() {
  static const char* const kPrograms[][2] = {{"Блокнот", "notepad.exe"}, {"Офис", "Текст.exe"},
                                             {"Игры\\Сапёр", "sapper.exe"}, {"Графика", "Рисование.exe"},
                                             {"Утилиты\\Архиватор", "arc.exe"}};
  std::vector<std::string> out;
  for (int i = 0; i < 40; ++i) {
    if (i % 2 == 0)
      out.push_back("C:\\Program Files\\" + std::string(kPrograms[i / 2 % 5][0]) + " " + std::to_string(i) +
                    "\\" + kPrograms[i / 2 % 5][1]);
    else
      out.push_back("D:\\Документы\\Отчёты " + std::to_string(2000 + i) + "\\Отчёт за квартал " +
                    std::to_string(i) + ".txt");
  }
  return out;
}

using test_programs::Win32Program;

// A program folder on the headless backend with `links` links in Data, their
// shortcut files and their targets.
struct Folder {
  headless::Application app;
  headless::Dialogs dialogs;
  headless::Os os;
  // Declared after app, dialogs and os because members are built in declaration order, and the
  // platform is built from those three.
  fw::Platform platform{app, dialogs, os};

  explicit Folder(std::size_t links) {
    os.exePath = std::string(kFolder) + "stavlo.exe";
    os.PutFile(std::string(kFolder) + "stavlo.ini", "[View]\r\nWhatsNew=No\r\nLogo=No\r\n");
    // SIZE_MAX removes the node limit, so only the link count stops the tree.
    bench::LinksFile file = bench::MakeLinks(links, SIZE_MAX, Targets());
    os.PutFile(std::string(kFolder) + "Data\\links.dat", formats::EncodeTree(file.roots));
    for (const bench::Link& link : file.links) {
      formats::ShellLinkData lnk;
      lnk.target = link.target;
      // MakeLinks appends each link's number to its caption, so every link gets its own shortcut
      // file name.
      os.PutFile(std::string(kFolder) + "Data\\" + link.caption + ".lnk", *formats::EncodeShellLink(lnk));
      // Targets decide their contents by their last four characters: ".exe" targets get the Win32
      // program's bytes and the rest get a short text.
      const bool program = link.target.compare(link.target.size() - 4, 4, ".exe") == 0;
      os.PutFile(link.target, program ? Win32Program() : "Отчёт");
    }
  }
  // What the fake records grows with every call; not part of any cost.
  void ForgetCalls() {
    os.iconCalls.clear();
    os.hookCalls.clear();
    os.libraryCalls.clear();
    os.mouseEvents.clear();
    app.balloonLog.clear();
    app.filtered.clear();
  }
};

void ReportLinks(benchmark::State& state, std::size_t links) {
  // Items are iterations times links, so the 0-link start-up run reports no items.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * links));
  state.counters["links"] = static_cast<double>(links);
}

// Encoded once per process, on first use, from a tree capped at 10,000 nodes with no link limit.
const std::string& TenThousandNodes() {
  static const std::string bytes = [] {
    bench::LinksFile file = bench::MakeLinks(SIZE_MAX, 10000, Targets());
    return formats::EncodeTree(file.roots);
  }();
  return bytes;
}

void BM_EncodeTree(benchmark::State& state) {
  // The tree is built outside the loop, so only encoding is timed.
  const bench::LinksFile file = bench::MakeLinks(SIZE_MAX, 10000, Targets());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = formats::EncodeTree(file.roots);
    // Holds the size from the last round; the bytes-per-second figure after the loop relies on
    // every round giving the same size.
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["nodes"] = static_cast<double>(file.nodes);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeTree)->Unit(benchmark::kMicrosecond);

void BM_DecodeTree(benchmark::State& state) {
  const std::string& bytes = TenThousandNodes();
  for (auto _ : state) {
    formats::TreeDecodeResult read = formats::DecodeTree(bytes);
    // Stops at the first failed decode, so the report carries no times for a tree that did not
    // decode.
    if (!read.ok()) {
      state.SkipWithError("the tree did not decode");
      break;
    }
    benchmark::DoNotOptimize(read.roots.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeTree)->Unit(benchmark::kMicrosecond);

// The whole constructor: start-up reads the settings and, with a links file,
// loads every link. Arg: the number of links.
void BM_StartUp(benchmark::State& state) {
  const auto links = static_cast<std::size_t>(state.range(0));
  Folder folder(links);
  for (auto _ : state) {
    // Only construction is timed; the check, destruction and clearing of the fake's logs run while
    // timing is paused.
    auto form = std::make_unique<TMainForm>(folder.platform);
    state.PauseTiming();
    // Flat also counts groups and separators, so a full load gives more nodes than links; hence a
    // lower bound, not equality.
    if (form->LinksTree.Items().Flat().size() < links) state.SkipWithError("links missing after start-up");
    form.reset();
    folder.ForgetCalls();
    state.ResumeTiming();
  }
  ReportLinks(state, links);
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadLinks(benchmark::State& state) {
  const auto links = static_cast<std::size_t>(state.range(0));
  Folder folder(links);
  // Built once and untimed; its constructor has already loaded the links once.
  TMainForm form(folder.platform);
  for (auto _ : state) {
    // Start-up loads into the built-in images only; so does every round here.
    state.PauseTiming();
    // Each round starts from the same image count that start-up begins with.
    form.MenuImages.Truncate(kBuiltinImageCount);
    folder.ForgetCalls();
    state.ResumeTiming();
    form.LoadLinks();
  }
  // After the last round, exactly one image per link must follow the built-in ones.
  if (form.MenuImages.Count() != kBuiltinImageCount + static_cast<int>(links))
    state.SkipWithError("not one image per link");
  ReportLinks(state, links);
}
BENCHMARK(BM_LoadLinks)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RebuildMenu(benchmark::State& state) {
  const auto links = static_cast<std::size_t>(state.range(0));
  Folder folder(links);
  TMainForm form(folder.platform);
  for (auto _ : state) {
    form.RebuildMenu();
    benchmark::DoNotOptimize(form.ProgMenu.Items.Count());
  }
  // Fewer than two top-level items means the rebuild produced no usable menu.
  if (form.ProgMenu.Items.Count() < 2) state.SkipWithError("the menu is empty");
  ReportLinks(state, links);
}
BENCHMARK(BM_RebuildMenu)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The launch menu's search: one keystroke's filtering of 2,000
// entries, every key of the typed words in turn (wrong layout, a Russian
// spelling of a Latin name, a typo, and plain prefixes).
std::vector<menu_search::Entry> SearchEntries(std::size_t count) {
  // Entry i pairs name i % 12 with group i % 5, so i=13 gives " Visual Studio Code 13" in
  // "Утилиты".
  static const char* const kNames[] = {"Телеграм", "Visual Studio Code", "Firefox", "Блокнот", "Программа",
                                       "Total Commander", "Проводник", "Калькулятор", "Mozilla Thunderbird",
                                       "Отчёт за квартал", "Adobe Photoshop", "Сетевые подключения"};
  static const char* const kGroups[] = {"", "Игры", "Офис", "Утилиты", "Графика"};
  std::vector<menu_search::Entry> out;
  for (std::size_t i = 0; i < count; ++i)
    out.push_back({" " + std::string(kNames[i % 12]) + " " + std::to_string(i), kGroups[i % 5], -1});
  return out;
}

void BM_SearchKeystroke(benchmark::State& state) {
  const menu_search::Index index(SearchEntries(static_cast<std::size_t>(state.range(0))));
  std::vector<std::string> keystrokes;
  // Every prefix of every word becomes a keystroke, except prefixes ending on a UTF-8 lead byte,
  // so each Cyrillic letter adds one prefix, not two. The six words give 8+8+6+3+10+5 = 40
  // keystrokes.
  for (const std::string word : {"ntktuhfv", "фаерфокс", "блокнт", "vsc", "total comm", "отчет"})
    for (std::size_t n = 1; n <= word.size(); ++n)
      if ((static_cast<unsigned char>(word[n - 1]) & 0xC0) != 0xC0) keystrokes.push_back(word.substr(0, n));
  std::size_t at = 0, found = 0;
  for (auto _ : state) {
    // Cycles through the 40 keystrokes; summing the hit counts keeps each search's result in use.
    found += index.Find(keystrokes[at]).size();
    at = (at + 1) % keystrokes.size();
  }
  benchmark::DoNotOptimize(found);
}
// Five repetitions, reporting only their aggregates, to smooth a per-keystroke time this small.
BENCHMARK(BM_SearchKeystroke)->Arg(2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What opening the search costs once: the entries read and prepared.
void BM_SearchIndex(benchmark::State& state) {
  const std::vector<menu_search::Entry> entries = SearchEntries(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The entries are made once outside the loop; each round times only building the index from
    // them.
    menu_search::Index index(entries);
    benchmark::DoNotOptimize(index.Entries().size());
  }
}
BENCHMARK(BM_SearchIndex)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
