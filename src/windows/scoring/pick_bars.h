#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace pelmora {

// The pick distribution drawn as horizontal bars: for each section ("Champion picks",
// "Final Four picks") one bar per team, its length in proportion to the team's count
// (the section's most picked team has the full length), the count at its end.
class PickBars : public QWidget {
    Q_OBJECT

public:
    struct Bar {
        QString team;
        int count = 0;
    };
    struct Section {
        QString title;
        std::vector<Bar> bars;  // in the order drawn
    };

    explicit PickBars(QWidget* parent = nullptr);

    // Sets what is drawn.
    void setSections(std::vector<Section> sections);
    [[nodiscard]] const std::vector<Section>& sections() const { return m_sections; }

    // Where a bar is drawn, in the widget's coordinates (for its tests and tools).
    [[nodiscard]] QRect barRect(std::size_t section, std::size_t bar) const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] int lineHeight() const;
    [[nodiscard]] int labelWidth() const;
    [[nodiscard]] int top(std::size_t section, std::size_t bar) const;

    std::vector<Section> m_sections;
    std::vector<int> m_most;  // the largest count of each section
};

}  // namespace pelmora
