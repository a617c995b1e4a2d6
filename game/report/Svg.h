#pragma once
#include <string>
#include <string_view>
#include <vector>

// Small inline charts: plain SVG with a viewBox, so they scale to the page and print.
namespace report {

std::string EscapeHtml(std::string_view text);

struct Series {
    std::string name;
    std::string color;           // "#rrggbb"
    std::vector<double> values;  // one per label
};

struct ChartSpec {
    std::string title;  // read out by screen readers
    std::string unit;   // after the largest value on the axis
    std::vector<std::string> labels;
    std::vector<Series> series;
};

// Bars per label, series side by side.
std::string BarChart(const ChartSpec& chart);
// Steps through the values of the first series (e.g. a running total), with a dot at each.
std::string StepChart(const ChartSpec& chart);

}  // namespace report
