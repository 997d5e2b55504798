/*
 * Collects measured values and summarises them; min(), max() and median() need at least one value,
 * which empty() tells.
 */
#pragma once
#include <algorithm>
#include <vector>

// Repeated measurements of one figure.
struct Series {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    bool empty() const { return values.empty(); }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
    double median() const
    {
        // Sorts a copy, keeping the measuring order in values; 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};
