/*
 * Draws bar and step charts as SVG text, built by joining strings. Both charts take the same path:
 * Open writes the title, axis and grid, the chart adds its shapes, and Labels adds the texts below
 * and a legend. Heights are scaled by Largest in the frame and in the shapes alike, so the bars
 * and steps fit the grid values. Texts from the chart pass through EscapeHtml and numbers through
 * Num.
 */
#include "game/report/Svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// GCC 12 wrongly warns of overlapping copies in "text" + std::string temporaries (its bug
// 105329); the page is built from such pieces throughout.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace report {
namespace {
constexpr double kWidth = 640, kHeight = 240;
// The margins leave a plot area 568 wide and 176 high, with the zero line at y = 196. SVG's y
// grows downwards, so larger values have a smaller y.
constexpr double kLeft = 60, kRight = 12, kTop = 20, kBottom = 44;
constexpr size_t kMaxLabels = 12;  // labels under the axis; the rest are left out

// Rounds to one decimal and writes the shortest form: 12.34 becomes "12.3" and 5.0 becomes "5".
// to_chars ignores the locale, so the decimal sign stays a point, as SVG needs.
std::string Num(double v) {
    char buffer[32];
    const double rounded = std::round(v * 10) / 10;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded).ptr;
    return std::string(buffer, end);
}

// The value at the top of the scale. With nothing above zero it is 1, so callers can divide by it;
// infinite and NaN values are passed over because one would spoil the whole scale.
double Largest(const ChartSpec& chart) {
    double top = 0;
    for (const auto& s : chart.series)
        for (double v : s.values)
            if (std::isfinite(v)) top = std::max(top, v);
    return top > 0 ? top : 1;
}

std::string Open(const ChartSpec& chart) {
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
                      "\" role=\"img\" preserveAspectRatio=\"xMidYMid meet\"><title>" +
                      EscapeHtml(chart.title) + "</title>";
    const double top = Largest(chart);
    const double y0 = kHeight - kBottom;
    // Axis, the largest value and half of it.
    svg += "<g class=\"axis\"><line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y0) + "\" x2=\"" +
           Num(kWidth - kRight) + "\" y2=\"" + Num(y0) + "\"/>";
    // With the zero line at 196, half the top value lies at y = 108 and the full value at y = 20.
    for (double f : {0.5, 1.0}) {
        const double y = y0 - f * (y0 - kTop);
        svg += "<line class=\"grid\" x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" +
               Num(kWidth - kRight) + "\" y2=\"" + Num(y) + "\"/><text x=\"" + Num(kLeft - 4) +
               "\" y=\"" + Num(y + 4) + "\" text-anchor=\"end\">" + Num(top * f) + "</text>";
    }
    // The unit above the top right end of the grid, clear of the value labels.
    if (!chart.unit.empty())
        svg += "<text x=\"" + Num(kWidth - kRight) + "\" y=\"" + Num(kTop - 4) +
               "\" text-anchor=\"end\">" + EscapeHtml(chart.unit) + "</text>";
    svg += "<text x=\"" + Num(kLeft - 4) + "\" y=\"" + Num(y0 + 4) +
           "\" text-anchor=\"end\">0</text></g>";
    return svg;
}

// `slot` must be the width the caller used for its shapes, or the labels drift away from them.
std::string Labels(const ChartSpec& chart, double slot) {
    std::string svg = "<g class=\"labels\">";
    const size_t n = chart.labels.size();
    // Division rounded up, so at most kMaxLabels remain: 30 labels give (30 + 11) / 12 = 3, and
    // every third one is drawn, 10 in all.
    const size_t every = n > kMaxLabels ? (n + kMaxLabels - 1) / kMaxLabels : 1;
    for (size_t i = 0; i < n; i += every) {
        const double x = kLeft + slot * (static_cast<double>(i) + 0.5);
        svg += "<text x=\"" + Num(x) + "\" y=\"" + Num(kHeight - kBottom + 16) +
               "\" text-anchor=\"middle\">" + EscapeHtml(chart.labels[i]) + "</text>";
    }
    svg += "</g>";
    // Legend when there is more than one series.
    if (chart.series.size() > 1) {
        double x = kLeft;
        for (const auto& s : chart.series) {
            svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(kHeight - 16) +
                   "\" width=\"12\" height=\"12\" fill=\"" + EscapeHtml(s.color) +
                   "\"/><text x=\"" + Num(x + 16) + "\" y=\"" + Num(kHeight - 6) + "\">" +
                   EscapeHtml(s.name) + "</text>";
            // Text width is estimated at 8 units a byte, plus 40 for the square and the gaps:
            // "rewarded" moves the next entry on by 104.
            x += 40 + 8 * static_cast<double>(s.name.size());
        }
    }
    return svg;
}
}  // namespace

// Both kinds of quote are replaced too, so the result fits inside attributes as well as between
// tags. Apply it once only: a second pass would turn "&lt;" into "&amp;lt;".
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            // The cast matters where char is signed: bytes of UTF-8 letters would be negative
            // there and be taken for control characters. As it is, they pass unchanged.
            default:
                // Control characters are not allowed in the page.
                if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n')
                    out += "&#xFFFD;";
                else
                    out += ch;
        }
    }
    return out;
}

std::string BarChart(const ChartSpec& chart) {
    std::string svg = Open(chart);
    // The labels set the number of slots, and values beyond them are not drawn. At least one slot
    // keeps the division below valid for an empty chart.
    const size_t n = std::max<size_t>(chart.labels.size(), 1);
    const double slot = (kWidth - kLeft - kRight) / static_cast<double>(n);
    const double top = Largest(chart);
    const double y0 = kHeight - kBottom;
    const size_t groups = std::max<size_t>(chart.series.size(), 1);
    // Seven labels and one series give slots of about 81.1: the gap is capped at 8, the bar at 56,
    // and the inset becomes about 12.6 on each side.
    const double gap = std::min(slot * 0.2, 8.0);
    // Few bars stay slim, centred in their slots.
    const double bar = std::clamp((slot - gap) / static_cast<double>(groups), 0.5, 56.0);
    const double inset = (slot - bar * static_cast<double>(groups)) / 2;
    for (size_t s = 0; s < chart.series.size(); ++s) {
        const Series& series = chart.series[s];
        svg += "<g class=\"bars\" fill=\"" + EscapeHtml(series.color) + "\">";
        for (size_t i = 0; i < series.values.size() && i < n; ++i) {
            // Negative, infinite and NaN values count as zero and get no bar.
            const double v = std::isfinite(series.values[i]) ? std::max(series.values[i], 0.0) : 0;
            if (v <= 0) continue;
            // A value tiny beside the largest one still gets a bar one unit high, so it does not
            // vanish.
            const double h = std::max(v / top * (y0 - kTop), 1.0);
            const double x =
                kLeft + slot * static_cast<double>(i) + inset + bar * static_cast<double>(s);
            svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y0 - h) + "\" width=\"" + Num(bar) +
                   "\" height=\"" + Num(h) + "\"><title>" +
                   EscapeHtml(i < chart.labels.size() ? chart.labels[i] : "") + ": " + Num(v) +
                   "</title></rect>";
        }
        svg += "</g>";
    }
    return svg + Labels(chart, slot) + "</svg>";
}

// Draws the first series only, as a line that holds its height until the next value. Unlike in
// BarChart, the slots follow the number of values, not of labels.
std::string StepChart(const ChartSpec& chart) {
    std::string svg = Open(chart);
    // Without a series there is nothing to read below, so the bare frame is returned.
    if (chart.series.empty()) return svg + "</svg>";
    const Series& series = chart.series.front();
    const size_t n = std::max<size_t>(series.values.size(), 1);
    const double slot = (kWidth - kLeft - kRight) / static_cast<double>(n);
    const double top = Largest(chart);
    const double y0 = kHeight - kBottom;
    std::string path, dots;
    double lastY = y0;
    for (size_t i = 0; i < series.values.size(); ++i) {
        const double v = std::isfinite(series.values[i]) ? std::max(series.values[i], 0.0) : 0;
        const double x = kLeft + slot * (static_cast<double>(i) + 0.5);
        const double y = y0 - v / top * (y0 - kTop);
        // Goes level to the middle of the slot, then straight to the new height. Values 1 and 2
        // give "M60 196 H202 V108 H486 V20", and the line after the loop adds " H628" to reach the
        // right edge.
        path += (i == 0 ? "M" + Num(kLeft) + " " + Num(lastY) : std::string()) + " H" + Num(x) +
                " V" + Num(y);
        lastY = y;
        // Dots are gathered apart from the path and written after it, since SVG paints later
        // shapes on top; each carries its value as a tooltip.
        dots += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"6\"><title>" +
                EscapeHtml(i < chart.labels.size() ? chart.labels[i] : "") + ": " + Num(v) +
                "</title></circle>";
    }
    path += " H" + Num(kWidth - kRight);
    svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + EscapeHtml(series.color) +
           "\" stroke-width=\"3\"/><g fill=\"" + EscapeHtml(series.color) + "\">" + dots + "</g>";
    return svg + Labels(chart, slot) + "</svg>";
}

}  // namespace report
