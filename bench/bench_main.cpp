// The one entry point of zor-bench; every bench/*.cpp only registers
// benchmarks. A path is registered as "name" and its floor as
// "name | floor"; many short repetitions of all of them run interleaved at
// random, and the table at the end pairs each path with its floor
// repetition by repetition (the k-th of each, so pairs ran close in time):
// the median ratio and its range, for the real time and for the CPU time
// the measuring threads spent (which a busy machine moves far less). A path
// that runs its floor inside its own iterations brings the floor's figure
// with it (bench/paired_floor.hpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/paired_floor.hpp"

namespace {

constexpr char kFloorMark[] = " | floor";

struct Figures {
  std::vector<double> ns;                               // real time per iteration
  std::vector<double> cpu_ns;                           // CPU time per iteration
  std::map<std::string, std::vector<double>> counters;  // per iteration
  std::vector<double> rate;                             // items per second
  bool manual = false;                                  // times its own iterations
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string time_text(double ns) {
  char out[32];
  if (ns >= 1e6) std::snprintf(out, sizeof out, "%.2f ms", ns / 1e6);
  else if (ns >= 1e3) std::snprintf(out, sizeof out, "%.2f us", ns / 1e3);
  else std::snprintf(out, sizeof out, "%.1f ns", ns);
  return out;
}

void print_ratio_row(const std::string& figure, const std::string& path, const std::string& floor,
                     const std::vector<double>& ratios) {
  if (ratios.empty()) {
    std::printf("%-44s %12s %12s %8s\n", figure.c_str(), path.c_str(), floor.c_str(), "-");
    return;
  }
  auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("%-44s %12s %12s %7.3fx  (%.3f-%.3f, %zu runs)\n", figure.c_str(), path.c_str(),
              floor.c_str(), median(ratios), *lo, *hi, ratios.size());
}

class RatioTable : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      std::string name = run.benchmark_name();
      const bool manual = name.find("/manual_time") != std::string::npos;
      for (const char* noise : {"/real_time", "/manual_time"}) {
        for (size_t at; (at = name.find(noise)) != std::string::npos;)
          name.erase(at, std::char_traits<char>::length(noise));
      }
      if (size_t at = name.find("/iterations:"); at != std::string::npos)
        name.erase(at, name.find_first_not_of("0123456789", at + 12) - at);
      bool floor = false;
      if (size_t at = name.find(kFloorMark); at != std::string::npos) {
        floor = true;
        name.erase(at, sizeof kFloorMark - 1);
      }
      if (!floor && !family_.count(name)) family_[name] = {run.family_index, run.per_family_instance_index};
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
      Figures& f = (floor ? floors_ : paths_)[name];
      const double unit = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      f.ns.push_back(run.GetAdjustedRealTime() * unit);
      f.cpu_ns.push_back(run.GetAdjustedCPUTime() * unit);
      f.manual = manual;
      for (const auto& [key, counter] : run.counters) {
        if (key == "items_per_second") {
          f.rate.push_back(counter.value);
        } else if (key == zor::bench::kPairedFloor) {
          Figures& paired = floors_[name];
          paired.ns.push_back(counter.value);
          paired.cpu_ns.push_back(0);
          paired.manual = true;
        } else {
          f.counters[key].push_back(counter.value);
        }
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    // In the order the benchmarks were registered, not the order they ran.
    std::stable_sort(order_.begin(), order_.end(), [this](const std::string& a, const std::string& b) {
      return family_[a] < family_[b];
    });
    std::printf("\n%-44s %12s %12s %8s\n", "figure (median of runs)", "path", "floor",
                "ratio (range)");
    for (const std::string& name : order_) {
      const Figures& p = paths_[name];
      auto fl = floors_.find(name);
      std::vector<double> ratios;
      // A floor that only holds counts has no time to compare with.
      if (fl != floors_.end() && median(fl->second.ns) * 1000 > median(p.ns)) {
        for (size_t i = 0; i < p.ns.size() && i < fl->second.ns.size(); ++i)
          if (fl->second.ns[i] > 0) ratios.push_back(p.ns[i] / fl->second.ns[i]);
      }
      print_ratio_row(name, time_text(median(p.ns)),
                      fl != floors_.end() ? time_text(median(fl->second.ns)) : "-", ratios);
      // A benchmark that times itself says what it timed in its name; one
      // whose work runs in other processes has next to no CPU time here.
      if (!ratios.empty() && !p.manual && median(p.cpu_ns) > 0.1 * median(p.ns)) {
        std::vector<double> cpu;
        for (size_t i = 0; i < p.cpu_ns.size() && i < fl->second.cpu_ns.size(); ++i)
          if (fl->second.cpu_ns[i] > 0) cpu.push_back(p.cpu_ns[i] / fl->second.cpu_ns[i]);
        print_ratio_row("  CPU time", time_text(median(p.cpu_ns)), time_text(median(fl->second.cpu_ns)),
                        cpu);
      }
      for (const auto& [key, values] : p.counters) {
        std::vector<double> counted;
        std::string floor_text = "-";
        if (fl != floors_.end()) {
          auto fc = fl->second.counters.find(key);
          if (fc != fl->second.counters.end()) {
            for (size_t i = 0; i < values.size() && i < fc->second.size(); ++i)
              if (fc->second[i] > 0) counted.push_back(values[i] / fc->second[i]);
            floor_text = number(median(fc->second));
          }
        }
        print_ratio_row("  " + key, number(median(values)), floor_text, counted);
      }
    }
    print_scaling();
  }

 private:
  static std::string number(double v) {
    char out[32];
    std::snprintf(out, sizeof out, "%.3g", v);
    return out;
  }

  // Rates of the benchmarks run at several thread counts, against one thread.
  void print_scaling() {
    for (const std::string& name : order_) {
      size_t at = name.find("/threads:");
      if (at == std::string::npos || name.substr(at) == "/threads:1") continue;
      auto one = paths_.find(name.substr(0, at) + "/threads:1");
      const Figures& many = paths_[name];
      if (one == paths_.end() || one->second.rate.empty() || many.rate.empty()) continue;
      std::vector<double> ratios;
      for (size_t i = 0; i < many.rate.size() && i < one->second.rate.size(); ++i)
        ratios.push_back(many.rate[i] / one->second.rate[i]);
      print_ratio_row(name + " rate", number(median(many.rate)) + "/s",
                      number(median(one->second.rate)) + "/s", ratios);
    }
  }

  std::vector<std::string> order_;
  std::map<std::string, std::pair<int64_t, int64_t>> family_;
  std::map<std::string, Figures> paths_, floors_;
};

}  // namespace

int main(int argc, char** argv) {
  // Many short interleaved repetitions unless the caller says otherwise: a
  // slow moment of a shared machine then falls on a few pairs, not a figure.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=15", mix = "--benchmark_enable_random_interleaving=true",
              agg = "--benchmark_report_aggregates_only=false", min_time = "--benchmark_min_time=0.15";
  bool has_reps = false, has_min_time = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) has_reps = true;
    if (std::string(argv[i]).rfind("--benchmark_min_time", 0) == 0) has_min_time = true;
  }
  if (!has_reps) args.insert(args.begin() + 1, reps.data());
  if (!has_min_time) args.insert(args.begin() + 1, min_time.data());
  args.insert(args.begin() + 1, mix.data());
  args.insert(args.begin() + 1, agg.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  RatioTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
