#include "analysis/explaining/measured_intensities.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/names/argument_text.hpp"

namespace kalvo::analysis {
namespace {

// The root of the sum of squares: glibc's hypot is a newer symbol than the
// wheels' manylinux tag allows, and its care for overflow is not needed
// for uncertainties.
double Quadrature(double a, double b) { return std::sqrt(a * a + b * b); }

// Counting statistics of a rate measured for `seconds`: one count at least,
// so that a mass of no counts still weighs.
double CountingSigma(double cps, double seconds) { return std::sqrt(std::max(cps, 0.0) * seconds + 1.0) / seconds; }

// One intensity a nominal m/z of a spectrum.
std::map<int, double> SpectrumIntensities(const Measurement& spectrum) {
  std::map<int, double> byMass;
  if (!spectrum.Profile) {
    for (const SpectrumPoint& point : spectrum.Points) byMass[static_cast<int>(std::lround(point.Mz))] += point.Cps;
    return byMass;
  }
  std::vector<SpectrumPoint> points = spectrum.Points;
  std::stable_sort(points.begin(), points.end(),
                   [](const SpectrumPoint& a, const SpectrumPoint& b) { return a.Mz < b.Mz; });
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The m/z a point spans: half-way to each neighbour (an end point
    // takes its one neighbour's half twice).
    const double left =
        i > 0 ? points[i].Mz - points[i - 1].Mz : (i + 1 < points.size() ? points[i + 1].Mz - points[i].Mz : 1.0);
    const double right = i + 1 < points.size() ? points[i + 1].Mz - points[i].Mz : left;
    byMass[static_cast<int>(std::lround(points[i].Mz))] += points[i].Cps * 0.5 * (left + right);
  }
  return byMass;
}

struct Moments {
  double Mean = 0.0;
  double StandardError = 0.0;
};

Moments MomentsOf(const std::vector<double>& values) {
  Moments moments;
  if (values.empty()) return moments;
  double sum = 0.0;
  for (double v : values) sum += v;
  moments.Mean = sum / static_cast<double>(values.size());
  if (values.size() < 2) return moments;
  double squares = 0.0;
  for (double v : values) squares += (v - moments.Mean) * (v - moments.Mean);
  moments.StandardError =
      std::sqrt(squares / static_cast<double>(values.size() - 1) / static_cast<double>(values.size()));
  return moments;
}

bool Within(double time, const TimeWindow& window) { return time >= window.From && time <= window.To; }

// The windows of a run found from its summed signal, or an error when the
// run has no rise above its start.
Outcome<Done> FindWindows(const Measurement& run, MeasuredIntensities& found) {
  const std::size_t n = run.Rows.size();
  std::vector<double> sums(n, 0.0);
  for (std::size_t r = 0; r < n; ++r) {
    for (double v : run.Rows[r]) sums[r] += v;
  }
  const std::size_t head = std::max<std::size_t>(3, n / 20);
  if (n < 3 * head)
    return BadArgument(run.Name + ": too few rows (" + std::to_string(n) +
                       ") to find a blank and a signal in; give the windows");
  std::vector<double> start(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(head));
  std::sort(start.begin(), start.end());
  const double blank = start[head / 2];
  std::vector<double> sorted = sums;
  std::sort(sorted.begin(), sorted.end());
  const double plateau = sorted[std::min(n - 1, n * 9 / 10)];
  if (!(plateau > 2.0 * std::max(blank, 0.0)) || !(plateau > blank)) {
    return BadArgument(run.Name + ": the summed signal never rises well above its start (" + std::to_string(blank) +
                       " counts/s at the start, " + std::to_string(plateau) +
                       " at its 90th percentile); give the windows");
  }
  // The rise: the first row above the start's scatter (five robust
  // standard deviations) or a fiftieth of the way to the plateau.
  std::vector<double> deviations;
  for (double v : start) deviations.push_back(std::fabs(v - blank));
  std::sort(deviations.begin(), deviations.end());
  const double scatter = 1.4826 * deviations[head / 2];
  const double risen = blank + std::max(5.0 * scatter, 0.02 * (plateau - blank));
  const double above = blank + 0.1 * (plateau - blank);
  std::size_t rise = n;
  std::size_t first = n;
  std::size_t last = 0;
  for (std::size_t r = 0; r < n; ++r) {
    if (rise == n && sums[r] > risen) rise = r;
    if (sums[r] > above) {
      first = std::min(first, r);
      last = r;
    }
  }
  // The transitions: a fiftieth of the run (at least two rows) at each end
  // of the signal, and the washout until the sum is down to the blank's
  // scatter, then as long again.
  const std::size_t trim = std::max<std::size_t>(2, n / 50);
  if (first == n || last < first + 2 * trim + 2) {
    return BadArgument(run.Name + ": the signal is too short to trim of its transitions; give the windows");
  }
  found.Signal = TimeWindow{run.Times[first + trim], run.Times[last - trim]};
  if (rise >= 4) found.BlankWindows.push_back({run.Times[0], run.Times[rise - 2]});
  std::size_t fall = last + 1;
  while (fall < n && sums[fall] > risen) ++fall;
  if (fall + trim + 3 <= n) found.BlankWindows.push_back({run.Times[fall + trim], run.Times[n - 1]});
  if (found.BlankWindows.empty())
    return BadArgument(run.Name + ": no blank before or after the signal; give the windows or a blank");
  found.FoundWindows = true;
  return Done{};
}

}  // namespace

Outcome<std::vector<TimeWindow>> ParseTimeWindows(std::string_view text, std::string_view what) {
  Outcome<std::vector<std::string_view>> entries = CommaEntries(text, what);
  if (!entries) return entries.Failure();
  std::vector<TimeWindow> windows;
  for (std::string_view entry : *entries) {
    const std::size_t colon = entry.find(':');
    const std::optional<double> from =
        colon == std::string_view::npos ? std::nullopt : ParseNumber(Trimmed(entry.substr(0, colon)));
    const std::optional<double> to =
        colon == std::string_view::npos ? std::nullopt : ParseNumber(Trimmed(entry.substr(colon + 1)));
    if (!from || !to || !(*to > *from)) {
      return BadArgument(std::string(what) + ": " + Quoted(entry) + " is not a window FROM:TO with TO after FROM");
    }
    windows.push_back({*from, *to});
  }
  return windows;
}

Outcome<MeasuredIntensities> IntensitiesOf(const Measurement& measurement, const IntensityQuestion& question) {
  MeasuredIntensities out;
  std::map<int, MassIntensity> byMass;
  if (measurement.Kind == MeasurementKind::kSpectrum) {
    for (const auto& [mz, cps] : SpectrumIntensities(measurement)) {
      byMass[mz] = {mz, "m/z " + std::to_string(mz), cps, CountingSigma(cps, question.CountingTime)};
    }
  } else {
    const std::vector<const MeasuredChannel*> channels = measurement.ReadChannels();
    if (!measurement.TimeResolved) {
      if (measurement.Rows.size() > 1) {
        out.Warnings.push_back(
            measurement.Name + ": " + std::to_string(measurement.Rows.size()) + " samples; the first" +
            (measurement.RowNames.empty() ? std::string() : " (" + measurement.RowNames.front() + ")") +
            " is explained");
      }
      for (std::size_t c = 0; c < channels.size(); ++c) {
        const double cps = measurement.Rows.front()[c];
        byMass[channels[c]->Mz] = {channels[c]->Mz, channels[c]->Header, cps,
                                   CountingSigma(cps, question.CountingTime)};
      }
    } else {
      out.Signal = question.Signal;
      out.BlankWindows = question.BlankWindows;
      const bool findBlank = out.BlankWindows.empty() && question.Blank == nullptr && !question.NoBlank;
      if (!out.Signal || findBlank) {
        MeasuredIntensities found;
        if (Outcome<Done> windows = FindWindows(measurement, found); !windows) return windows.Failure();
        if (!out.Signal) out.Signal = found.Signal;
        if (findBlank) out.BlankWindows = found.BlankWindows;
        out.FoundWindows = true;
      }
      for (std::size_t c = 0; c < channels.size(); ++c) {
        std::vector<double> signal;
        std::vector<double> blank;
        for (std::size_t r = 0; r < measurement.Rows.size(); ++r) {
          const double t = measurement.Times[r];
          const double v = measurement.Rows[r][c];
          if (Within(t, *out.Signal)) signal.push_back(v);
          if (std::any_of(out.BlankWindows.begin(), out.BlankWindows.end(),
                          [&](const TimeWindow& w) { return Within(t, w); })) {
            blank.push_back(v);
          }
        }
        if (signal.size() < 2) return BadArgument(measurement.Name + ": fewer than two rows in the signal window");
        if (!out.BlankWindows.empty() && blank.size() < 2)
          return BadArgument(measurement.Name + ": fewer than two rows in the blank windows");
        out.SignalRows = signal.size();
        out.BlankRows = blank.size();
        const Moments s = MomentsOf(signal);
        const Moments b = MomentsOf(blank);
        // A run that counted nothing still has a counting error of about
        // one count over its rows.
        const double floor = 1.0 / (question.CountingTime * static_cast<double>(signal.size()));
        byMass[channels[c]->Mz] = {
            channels[c]->Mz, channels[c]->Header, s.Mean - b.Mean,
            std::sqrt(s.StandardError * s.StandardError + b.StandardError * b.StandardError + floor * floor)};
      }
    }
  }
  if (question.Blank != nullptr) {
    Outcome<MeasuredIntensities> blank =
        IntensitiesOf(*question.Blank, {std::nullopt, {}, nullptr, question.CountingTime, false});
    if (!blank && question.Blank->TimeResolved) {
      // A blank run has no rise: its every row is blank.
      IntensityQuestion whole;
      whole.Signal = TimeWindow{question.Blank->Times.front(), question.Blank->Times.back()};
      whole.CountingTime = question.CountingTime;
      whole.NoBlank = true;
      blank = IntensitiesOf(*question.Blank, whole);
    }
    if (!blank) return blank.Failure();
    for (const MassIntensity& b : blank->Masses) {
      auto found = byMass.find(b.Mz);
      if (found == byMass.end()) continue;
      found->second.Cps -= b.Cps;
      found->second.Sigma = Quadrature(found->second.Sigma, b.Sigma);
    }
  }
  for (auto& [mz, intensity] : byMass) out.Masses.push_back(std::move(intensity));
  if (out.Masses.empty()) return BadArgument(measurement.Name + ": no mass to explain");
  return out;
}

}  // namespace kalvo::analysis
