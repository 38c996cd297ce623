#pragma once
// A label whose text never moves its neighbours: it asks for a fixed number of characters'
// width, whatever it shows, and cuts a longer text with "…" (the whole text in its hint).

#include <QtWidgets/QLabel>

class TGekuerzterText : public QLabel {
    Q_OBJECT
public:
    // zeichen: the width it keeps, in average characters of its font.
    explicit TGekuerzterText(int zeichen, QWidget* parent = nullptr);

    // What it shows of its text (text() holds the whole).
    QString GezeigterText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int fZeichen;
};
