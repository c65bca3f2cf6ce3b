/*
 * Draws pick counts as labelled horizontal bars. setSections stores the sections, keeps each
 * section's largest count in m_most, builds the spoken description and resizes to the sizeHint
 * height. paintEvent and barRect both lay out lines through top, lineHeight and labelWidth, so
 * they agree on where each bar sits. The first section is drawn in the champion colour and every
 * later one in the Final Four colour.
 */
#include "windows/scoring/pick_bars.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

namespace pelmora {

namespace {

constexpr int kMargin = 6;
constexpr int kCountWidth = 48;  // room for the count after the longest bar
const QColor kChampionColour(0, 0, 128);
const QColor kFinalFourColour(255, 128, 0);

}  // namespace

PickBars::PickBars(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PickBars::setSections(std::vector<Section> sections) {
    m_sections = std::move(sections);
    // m_most is rebuilt with one entry per section, in step with m_sections, so barRect can index
    // it. A section without bars keeps 0.
    m_most.clear();
    for (const Section& section : m_sections) {
        int most = 0;
        for (const Bar& bar : section.bars) {
            most = std::max(most, bar.count);
        }
        m_most.push_back(most);
    }
    // What the bars show, for a screen reader: each section and its teams with their counts.
    QStringList spoken;
    for (const Section& section : m_sections) {
        QStringList teams;
        for (const Bar& bar : section.bars) {
            teams << QStringLiteral("%1 %2").arg(bar.team).arg(bar.count);
        }
        spoken << section.title + QStringLiteral(": ") +
                      (teams.isEmpty() ? QStringLiteral("none") : teams.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(spoken.join(QStringLiteral("; ")));
    updateGeometry();
    // Keeps the current width and takes the height that sizeHint gives for the new sections.
    resize(width(), sizeHint().height());
    update();
}

int PickBars::lineHeight() const {
    // Four pixels more than the font height leave two pixels above and below each bar.
    return fontMetrics().height() + 4;
}

// Returns the widest team name plus kMargin, capped at two fifths of the width but never below a
// 40-pixel cap. At width 300 the cap is 120, so a 150-pixel name gets 120 and is elided when
// painted.
int PickBars::labelWidth() const {
    int widest = 0;
    for (const Section& s : m_sections) {
        for (const Bar& b : s.bars) {
            widest = std::max(widest, fontMetrics().horizontalAdvance(b.team));
        }
    }
    // A long team name may take at most two fifths of the width.
    return std::min(widest + kMargin, std::max(40, width() * 2 / 5));
}

// The top of a line: each section has its title line, its bars and a blank line.
int PickBars::top(std::size_t section, std::size_t bar) const {
    // Each earlier section takes its bars plus two lines, and the +1 skips this section's title.
    // With sections of 3 and 4 bars, bar 0 of section 1 starts at kMargin + 6 * lineHeight.
    int lines = 0;
    for (std::size_t s = 0; s < section; ++s) {
        lines += static_cast<int>(m_sections[s].bars.size()) + 2;
    }
    return kMargin + (lines + 1 + static_cast<int>(bar)) * lineHeight();
}

QRect PickBars::barRect(std::size_t section, std::size_t bar) const {
    if (section >= m_sections.size() || bar >= m_sections[section].bars.size()) {
        return {};
    }
    const int left = kMargin + labelWidth();
    // Room for a full-length bar, after the label, the count column and the margin; it is never
    // negative.
    const int room = std::max(0, width() - left - kCountWidth - kMargin);
    const int count = m_sections[section].bars[bar].count;
    const int most = m_most[section];
    // long long keeps room * count from overflowing, and a negative count gives 0. With room 200,
    // most 8 and count 3 the bar is 75 pixels; a section whose most is 0 draws no bars.
    const int length =
        most > 0 ? static_cast<int>(static_cast<long long>(room) * std::max(count, 0) / most) : 0;
    return {left, top(section, bar) + 2, length, lineHeight() - 4};
}

QSize PickBars::sizeHint() const {
    // top(size, 0) is where a further section's first bar would start. Subtracting one line
    // removes that section's title and keeps the last section's blank line.
    const int height = m_sections.empty() ? 0 : top(m_sections.size(), 0) - lineHeight();
    return {200, height + kMargin};
}

void PickBars::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Repaints because bar lengths and the label width depend on the width.
    update();
}

void PickBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int line = lineHeight();
    const int labels = labelWidth();
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::Text));
        // The bold title fills the line just above the section's first bar.
        painter.drawText(QRect(kMargin, top(s, 0) - line, width() - 2 * kMargin, line),
                         Qt::AlignLeft | Qt::AlignVCenter, section.title);
        painter.setFont(font());
        const QColor colour = s == 0 ? kChampionColour : kFinalFourColour;
        for (std::size_t b = 0; b < section.bars.size(); ++b) {
            const Bar& bar = section.bars[b];
            const int y = top(s, b);
            const QString team =
                fontMetrics().elidedText(bar.team, Qt::ElideRight, labels - kMargin);
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QRect(kMargin, y, labels - kMargin, line),
                             Qt::AlignLeft | Qt::AlignVCenter, team);
            const QRect r = barRect(s, b);
            painter.fillRect(r, colour);
            // The count is drawn four pixels after the bar's right end.
            painter.drawText(QRect(r.right() + 4, y, kCountWidth, line),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(bar.count));
        }
    }
}

}  // namespace pelmora
