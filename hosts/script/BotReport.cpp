/*
 * Turns the statistics of a bot run into one HTML page: an SVG curve of the win rate, then a card
 * for each level. write saves what render returns, and render hands the same stream to writeCurve
 * and writeCard, so the page is built strictly in document order. The stats list decides which
 * levels appear; introduced and boards are matched to it by index and may be shorter. Names, the
 * note and picture paths pass through escape exactly once on their way into the markup. The last
 * two functions derive the name of a boards folder from the report's path.
 */
#include "script/BotReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The curve's box, in SVG units: labels of the mechanics above the plot, level numbers below.
constexpr double kWidth = 960.0;
constexpr double kHeight = 380.0;
constexpr double kLeft = 52.0;
constexpr double kRight = 16.0;
constexpr double kTop = 150.0;
constexpr double kBottom = 34.0;

// The class names must match those written by writeCard and render. The raw string ends at the
// first closing parenthesis directly followed by a double quote, so no rule may contain that pair.
const char* const kStyle = R"(body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa}
h1{font-size:22px;margin:0 0 4px}p.about{margin:0 0 16px;color:#555}
svg{background:#fff;border:1px solid #ddd;max-width:100%;height:auto}
.note{color:#a33}
.cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(240px,1fr));gap:12px;margin-top:16px}
.card{background:#fff;border:1px solid #ddd;border-radius:6px;padding:8px}
.card h2{font-size:16px;margin:0 0 6px}.card img{width:100%;height:auto;display:block;margin-bottom:6px}
.card .none{height:60px;display:flex;align-items:center;justify-content:center;color:#999;border:1px dashed #ccc;margin-bottom:6px}
table{border-collapse:collapse;width:100%;font-size:13px}td{padding:2px 4px;border-top:1px solid #eee;vertical-align:top}
td:first-child{color:#666}td:last-child{text-align:right}.new{color:#1a6;font-weight:bold})";

double mean(long sum, int count) {
    // The cast comes before the division, so 1 win in 4 runs gives 0.25 and not 0. A count of 0
    // gives 0, which is how a level without wins gets its average of moves left.
    return count > 0 ? static_cast<double>(sum) / count : 0.0;
}

std::string format(const char* pattern, double value) {
    char text[64];
    // The pattern must take exactly one double. Longer results are cut to the 63 characters that
    // fit.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

void writeCurve(std::ostream& out, const BotReportInput& input) {
    const size_t count = input.stats.size();
    // With the constants above the plot is 892 wide and 196 high, and its base line lies at 346.
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    const double bottom = kHeight - kBottom;
    const auto x = [&](size_t i) {
        // Each level gets an equal slot and is drawn in its middle: with 10 levels a slot is 89.2
        // wide, and the first point lies at 52 + 44.6 = 96.6.
        return kLeft + (static_cast<double>(i) + 0.5) * plotWidth / count;
    };
    // SVG counts y downwards, so the rate is subtracted from the base line: 0 lies at 346, 0.5 at
    // 248 and 1 at 150.
    const auto y = [&](double rate) { return bottom - rate * plotHeight; };
    out << "<svg viewBox=\"0 0 " << kWidth << ' ' << kHeight
        << "\" role=\"img\" aria-label=\"win rate by level\">\n";
    for (int percent = 0; percent <= 100; percent += 25) {
        const double at = y(percent / 100.0);
        out << "<line x1=\"" << kLeft << "\" y1=\"" << at << "\" x2=\"" << kWidth - kRight
            << "\" y2=\"" << at << "\" stroke=\"#e4e4e4\"/>"
            << "<text x=\"" << kLeft - 6 << "\" y=\"" << at + 4
            << "\" font-size=\"11\" text-anchor=\"end\" fill=\"#666\">" << percent << "%</text>\n";
    }
    // Rounded up so that the step yields at most 20 level numbers: 45 levels give a step of 3. The
    // last level is labelled as well, whether or not the step meets it.
    const size_t step = count > 20 ? (count + 19) / 20 : 1;
    for (size_t i = 0; i < count; ++i) {
        if (i % step == 0 || i + 1 == count) {
            out << "<text x=\"" << x(i) << "\" y=\"" << bottom + 16
                << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#666\">"
                << input.stats[i].level << "</text>\n";
        }
        if (i < input.introduced.size() && !input.introduced[i].empty()) {
            const std::string label = "level " + std::to_string(input.stats[i].level) + ": " +
                                      BotReport::escape(joined(input.introduced[i]));
            out << "<line x1=\"" << x(i) << "\" y1=\"" << kTop - 4 << "\" x2=\"" << x(i)
                << "\" y2=\"" << bottom << "\" stroke=\"#1a6\" stroke-dasharray=\"3 3\"/>"
                << "<text transform=\"translate(" << x(i) + 3 << ' ' << kTop - 8
                << ") rotate(-45)\" font-size=\"11\" fill=\"#1a6\">" << label << "</text>\n";
        }
    }
    // Drawn before the circles, since SVG paints later elements on top. A level without runs is
    // plotted at 0.
    out << "<polyline fill=\"none\" stroke=\"#2a5db0\" stroke-width=\"2\" points=\"";
    for (size_t i = 0; i < count; ++i) {
        const BotLevelStats& s = input.stats[i];
        out << (i ? " " : "") << x(i) << ',' << y(mean(s.wins, s.runs));
    }
    out << "\"/>\n";
    for (size_t i = 0; i < count; ++i) {
        const BotLevelStats& s = input.stats[i];
        out << "<circle cx=\"" << x(i) << "\" cy=\"" << y(mean(s.wins, s.runs))
            << "\" r=\"3\" fill=\"#2a5db0\"><title>level " << s.level << ": "
            << format("%.0f", 100.0 * mean(s.wins, s.runs)) << "% won</title></circle>\n";
    }
    out << "<text x=\"" << kLeft << "\" y=\"" << kHeight - 4
        << "\" font-size=\"12\" fill=\"#333\">level (dashed: first level of a mechanic)</text>\n";
    out << "</svg>\n";
}

void writeCard(std::ostream& out, const BotReportInput& input, size_t i) {
    const BotLevelStats& s = input.stats[i];
    out << "<div class=\"card\" id=\"level-" << s.level << "\"><h2>Level " << s.level << "</h2>\n";
    // An empty path covers both a list that is too short and a level without a picture.
    const std::string board = i < input.boards.size() ? input.boards[i] : std::string();
    if (!board.empty()) {
        out << "<img src=\"" << BotReport::escape(board) << "\" alt=\"the board of level "
            << s.level << "\">\n";
    } else {
        out << "<div class=\"none\">no picture</div>\n";
    }
    // A named empty list lets the reference below bind to an existing vector in both cases,
    // without a copy.
    const std::vector<std::string> none;
    const std::vector<std::string>& introduces =
        i < input.introduced.size() ? input.introduced[i] : none;
    // Moves left are averaged over the wins, stars and score over all runs: 3 wins in 10 runs with
    // 12 moves left in total show 4.00, not 1.20.
    const std::pair<std::string, std::string> rows[] = {
        {"won", format("%.0f", 100.0 * mean(s.wins, s.runs)) + "% (" + std::to_string(s.wins) +
                    " of " + std::to_string(s.runs) + ")"},
        {"moves left when won", format("%.2f", mean(s.movesLeftWhenWon, s.wins))},
        {"stars", format("%.2f", mean(s.stars, s.runs))},
        {"score", format("%.0f", mean(s.score, s.runs))},
        {"out of moves", std::to_string(s.outOfMoves)},
        {"lost", std::to_string(s.lost) +
                     (s.noMove ? " (" + std::to_string(s.noMove) + " with no move left)" : "")},
    };
    out << "<table>\n";
    for (const auto& [name, value] : rows) {
        out << "<tr><td>" << name << "</td><td>" << value << "</td></tr>\n";
    }
    out << "<tr><td>introduces</td><td"
        << (introduces.empty() ? ">&mdash;"
                               : " class=\"new\">" + BotReport::escape(joined(introduces)))
        << "</td></tr>\n</table></div>\n";
}

} // namespace

// Each character is replaced once in a single pass, so the ampersands of the replacements are not
// escaped again; calling it twice on a text would do that. Both quote marks are covered because
// the result is also used inside attributes. Other bytes, UTF-8 sequences included, pass
// unchanged.
std::string BotReport::escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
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
        default:
            out += c;
        }
    }
    return out;
}

std::string BotReport::render(const BotReportInput& input) {
    std::ostringstream out;
    const BotOptions& o = input.options;
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        << "<title>Level report: levels " << o.from << " to " << o.to << "</title>\n<style>"
        << kStyle << "</style></head>\n<body>\n<h1>Levels " << o.from << " to " << o.to
        << "</h1>\n<p class=\"about\">" << escape(input.levelsName) << ": policy "
        << BotPolicy::getKindName(o.policy) << ", " << o.runs << " runs a level, seeds from "
        << o.seed << ". Win rate by level:</p>\n";
    // Without levels the page keeps its heading and note but shows no empty axes.
    if (!input.stats.empty()) {
        writeCurve(out, input);
    }
    if (!input.note.empty()) {
        out << "<p class=\"note\">" << escape(input.note) << "</p>\n";
    }
    out << "<div class=\"cards\">\n";
    for (size_t i = 0; i < input.stats.size(); ++i) {
        writeCard(out, input, i);
    }
    out << "</div>\n</body></html>\n";
    return out.str();
}

bool BotReport::write(const std::string& path, const BotReportInput& input, std::string& error) {
    // An existing report is emptied as soon as the file opens. Binary mode keeps the line ends as
    // render wrote them on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        // Read straight after the failed open, before another call can overwrite errno.
        error = std::strerror(errno);
        return false;
    }
    file << render(input);
    // Closed before the test because buffered data may reach the disk only now: a full disk can
    // show up here and not at the output above.
    file.close();
    if (!file) {
        error = "the write failed";
        return false;
    }
    return true;
}

std::string BotReport::boardsFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash stays with the folder, so out/report.html gives out/report-boards, and a bare
    // report.html gives report-boards.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + boardsFolderName(path);
}

std::string BotReport::boardsFolderName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: run.v2.html gives run.v2-boards. A dot in first place is kept,
    // since cutting there would leave no name.
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name + "-boards";
}
