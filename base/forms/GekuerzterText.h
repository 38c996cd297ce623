#pragma once
// A label whose text never moves its neighbours: it asks for a fixed number of characters'
// width, whatever it shows, and cuts a longer text with "…" (the whole text in its hint).

#include <QtWidgets/QLabel>

class TGekuerzterText : public QLabel {
    Q_OBJECT
public:
    // zeichen: the width it asks for, in average characters of its font. It takes the width
    // its layout gives it (a column, a group's width); with BreiteFesthalten exactly that many.
    explicit TGekuerzterText(int zeichen, QWidget* parent = nullptr);

    // Exactly its characters' width, neither more nor less (a currency beside an amount).
    void BreiteFesthalten();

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

// A word-wrapped label that takes the width its layout gives it and never asks for more, so a
// longer text wraps onto further lines instead of widening its column.
void UmbrechenOhneBreitenbedarf(QLabel* label);
