#pragma once
// The value editors of the format option types: one frame family per value kind (whole number,
// yes/no, colour, text, amount, numbering kind, display kind, alignment) and the configuration
// of every option type on them, registered with the frame registry at program start.

#include "app/structureeditors/FEAFormatOption.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

class TfrmEAFormatOptionInteger : public TfrmEAFormatOption {
    Q_OBJECT
public:
    TfrmEAFormatOptionInteger(QWidget* parent, TEAFormatOptionType typ);
    void Refresh() override;
    void Restore() override;
    QSpinBox* edInteger;
    QCheckBox* cbRelativ;
};

class TfrmEAFormatOptionBoolean : public TfrmEAFormatOption {
    Q_OBJECT
public:
    TfrmEAFormatOptionBoolean(QWidget* parent, TEAFormatOptionType typ);
    void Refresh() override;
    void Restore() override;
    QRadioButton* rbYES;
    QRadioButton* rbNO;
};

class TfrmEAFormatOptionColor : public TfrmEAFormatOption {
    Q_OBJECT
public:
    TfrmEAFormatOptionColor(QWidget* parent, TEAFormatOptionType typ);
    void Refresh() override;
    void Restore() override;
    // Asks for a colour starting from the current one; OK takes it.
    void edColorSelect();
    int32_t FMyColor = 0;
    QLineEdit* edColor;
    QToolButton* nbColor;

private:
    void zeigen();
};

class TfrmEAFormatOptionString : public TfrmEAFormatOption {
    Q_OBJECT
public:
    TfrmEAFormatOptionString(QWidget* parent, TEAFormatOptionType typ);
    void Refresh() override;
    void Restore() override;
    QLineEdit* edString;
};

class TfrmEAFormatOptionCurrency : public TfrmEAFormatOption {
    Q_OBJECT
public:
    TfrmEAFormatOptionCurrency(QWidget* parent, TEAFormatOptionType typ);
    void Refresh() override;
    void Restore() override;
    QLineEdit* edCurrency;
    QCheckBox* cbRelativ;
};

// Line count, colour and width of one side: the caption names the side.
class TfrmEAFormatOptionLineCnt : public TfrmEAFormatOptionInteger {
    Q_OBJECT
public:
    TfrmEAFormatOptionLineCnt(QWidget* parent, TEAFormatOptionType typ);
};
class TfrmEAFormatOptionLine_Color : public TfrmEAFormatOptionColor {
    Q_OBJECT
public:
    TfrmEAFormatOptionLine_Color(QWidget* parent, TEAFormatOptionType typ);
};
class TfrmEAFormatOptionLineWidth : public TfrmEAFormatOptionCurrency {
    Q_OBJECT
public:
    TfrmEAFormatOptionLineWidth(QWidget* parent, TEAFormatOptionType typ);
};

// The font name, chosen in the font dialog; the text edit of the base stays hidden.
class TfrmEAFormatOptionFont_Name : public TfrmEAFormatOptionString {
    Q_OBJECT
public:
    explicit TfrmEAFormatOptionFont_Name(QWidget* parent);
    void Refresh() override;
    void Restore() override;
    void edFontSelect();
    QLineEdit* edFont;
    QToolButton* nbFont;
};

class TfrmEAFormatOptionNumFormat : public TfrmEAFormatOption {
    Q_OBJECT
public:
    explicit TfrmEAFormatOptionNumFormat(QWidget* parent);
    void Refresh() override;
    void Restore() override;
    QRadioButton *rbNumerisch, *rbAlfaGross, *rbAlfaKlein, *rbRoemisch;
};

class TfrmEAFormatOptionEinruecken : public TfrmEAFormatOptionCurrency {
    Q_OBJECT
public:
    explicit TfrmEAFormatOptionEinruecken(QWidget* parent);
    void Refresh() override;
    void Restore() override;
    QCheckBox* cbAbsolut;
};

// A group of radio buttons, each standing for one stored number.
class TfrmEAFormatOptionAuswahl : public TfrmEAFormatOption {
    Q_OBJECT
public:
    TfrmEAFormatOptionAuswahl(QWidget* parent, TEAFormatOptionType typ, const std::vector<std::pair<int, QString>>& wahl);
    std::vector<std::pair<int, QRadioButton*>> Radios;

protected:
    // The value's number is checked (0 checks the first); other numbers check nothing.
    void zeige(int nummer);
    // The checked radio's number; -1 when none is checked.
    int gewaehlt() const;
};

class TfrmEAFormatOptionAnzeigeart : public TfrmEAFormatOptionAuswahl {
    Q_OBJECT
public:
    explicit TfrmEAFormatOptionAnzeigeart(QWidget* parent);
    void Refresh() override;
    void Restore() override;
};

class TfrmEAFormatOptionAusrichtung : public TfrmEAFormatOptionAuswahl {
    Q_OBJECT
public:
    explicit TfrmEAFormatOptionAusrichtung(QWidget* parent);
    void Refresh() override;
    void Restore() override;
};

class TfrmEAFormatOptionSeitenumbruch : public TfrmEAFormatOptionBoolean {
    Q_OBJECT
public:
    explicit TfrmEAFormatOptionSeitenumbruch(QWidget* parent);

protected:
    // A page break applies to headings and data rows, not to sums.
    void ZeilenartenRegel() override;
};

// Registers the frame of every option type that has one, in the program's order (once).
void EAFormatOptionFramesRegistrieren();
