// Myers' shortest edit script over lines, after the common head and tail
// are taken off; the three-way merge walks the lines both sides kept.
#include "scenario/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace scn {
namespace {

// Edit distances past this are not searched for: the lines between the
// common head and tail are then all removed and all added.
constexpr int kMaxEdits = 4000;

// The middle of a and b (from a0, b0 on, n and m lines) matched into `match`.
void match_middle(const std::vector<std::size_t>& ha, const std::vector<std::size_t>& hb,
                  const std::vector<std::string>& a, const std::vector<std::string>& b, int a0,
                  int b0, int n, int m, std::vector<int>& match) {
    auto same = [&](int x, int y) {
        return ha[a0 + x] == hb[b0 + y] && a[a0 + x] == b[b0 + y];
    };
    const int max = std::min(n + m, kMaxEdits);
    const int off = max + 1;
    std::vector<int> v(2 * static_cast<std::size_t>(max) + 3, 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= max && found < 0; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = k == -d || (k != d && v[off + k - 1] < v[off + k + 1]) ? v[off + k + 1]
                                                                           : v[off + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y))
                ++x, ++y;
            v[off + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0)
        return; // too far apart: nothing in the middle is kept
    // Back from the end: each step of the trace gives the diagonal it came from.
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& pv = trace[static_cast<std::size_t>(d)];
        const int k = x - y;
        const int pk = k == -d || (k != d && pv[off + k - 1] < pv[off + k + 1]) ? k + 1 : k - 1;
        const int px = pv[off + pk], py = px - pk;
        while (x > px && y > py) {
            --x, --y;
            match[static_cast<std::size_t>(a0 + x)] = b0 + y;
        }
        x = px, y = py;
    }
    while (x > 0 && y > 0) {
        --x, --y;
        match[static_cast<std::size_t>(a0 + x)] = b0 + y;
    }
}

std::vector<std::size_t> hashes(const std::vector<std::string>& lines) {
    std::vector<std::size_t> h;
    h.reserve(lines.size());
    for (const std::string& l : lines)
        h.push_back(std::hash<std::string>{}(l));
    return h;
}

} // namespace

std::vector<int> MatchLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<int> match(a.size(), -1);
    int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    int head = 0;
    while (head < n && head < m && a[head] == b[head]) {
        match[static_cast<std::size_t>(head)] = head;
        ++head;
    }
    int tail = 0;
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail]) {
        match[static_cast<std::size_t>(n - 1 - tail)] = m - 1 - tail;
        ++tail;
    }
    if (n - head - tail > 0 && m - head - tail > 0)
        match_middle(hashes(a), hashes(b), a, b, head, head, n - head - tail, m - head - tail, match);
    return match;
}

namespace {

bool same_lines(const std::vector<std::string>& x, int x0, int xn, const std::vector<std::string>& y,
                int y0, int yn) {
    return xn == yn && std::equal(x.begin() + x0, x.begin() + x0 + xn, y.begin() + y0);
}

void append(std::vector<std::string>& out, const std::vector<std::string>& from, int at, int n) {
    out.insert(out.end(), from.begin() + at, from.begin() + at + n);
}

} // namespace

LineMerge MergeLines(const std::vector<std::string>& o, const std::vector<std::string>& a,
                     const std::vector<std::string>& b) {
    const std::vector<int> ma = MatchLines(o, a), mb = MatchLines(o, b);
    LineMerge out;
    const int n = static_cast<int>(o.size());
    int oi = 0, ai = 0, bi = 0;
    while (oi <= n) {
        // The next base line both sides kept: where the stretch ends.
        int next = oi;
        while (next < n && (ma[static_cast<std::size_t>(next)] < 0 || mb[static_cast<std::size_t>(next)] < 0))
            ++next;
        const int a_end = next < n ? ma[static_cast<std::size_t>(next)] : static_cast<int>(a.size());
        const int b_end = next < n ? mb[static_cast<std::size_t>(next)] : static_cast<int>(b.size());
        MergeChunk c{oi, next - oi, ai, a_end - ai, bi, b_end - bi, false};
        if (c.o_n || c.a_n || c.b_n) {
            const bool a_same = same_lines(o, c.o, c.o_n, a, c.a, c.a_n);
            const bool b_same = same_lines(o, c.o, c.o_n, b, c.b, c.b_n);
            if (a_same)
                append(out.lines, b, c.b, c.b_n);
            else if (b_same || same_lines(a, c.a, c.a_n, b, c.b, c.b_n))
                append(out.lines, a, c.a, c.a_n);
            else {
                c.conflict = true;
                out.conflicts.push_back(c);
                append(out.lines, a, c.a, c.a_n);
            }
        }
        if (next >= n)
            break;
        out.lines.push_back(o[static_cast<std::size_t>(next)]);
        oi = next + 1;
        ai = a_end + 1;
        bi = b_end + 1;
    }
    return out;
}

} // namespace scn
