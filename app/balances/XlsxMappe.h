#pragma once
// A spreadsheet workbook of one sheet, written as an .xlsx file: cells with texts, numbers,
// links, number formats, bold and coloured fonts. Files are written whole or not at all (the old
// file stays until the new one is complete). It is also the base library's spreadsheet export.

#include "base/schema/XLSExportIntf.h"

#include <QtGui/QColor>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class TXlsxMappe : public IXLSExport {
public:
    struct Zelle {
        QVariant wert;
        QString format; // number format; empty: none
        QString link;
        bool fett = false;
        bool unterstrichen = false;
        QColor farbe;   // invalid: the default font colour
    };

    // row and col count from 0.
    Zelle& At(int row, int col) { return fZellen[{row, col}]; }
    void Setze(int row, int col, const QVariant& wert, const QString& format = QString()) { At(row, col) = {wert, format}; }
    const std::map<std::pair<int, int>, Zelle>& Zellen() const { return fZellen; }

    // A workbook of several sheets: this one first (named blattName, when set), then the sheets
    // added here in their order, each with its own cells.
    QString blattName;
    TXlsxMappe& NeuesBlatt(const QString& name);

    // Raises EInOutError with the reason when the file cannot be written.
    void Speichern(const QString& datei) const;
    QByteArray Inhalt() const;

    // "[URL=link]text[/URL]" (any case): the link and the shown text; false for any other text
    // and for one without "]".
    static bool LinkMarkup(const QString& text, QString& link, QString& gezeigt);
    // The program's display formats write minutes as "nn"; the spreadsheet's code for minutes is
    // "mm" (its "n" is no code at all and spoils the file).
    static QString TabellenFormat(QString format);
    // The font colour of a linked cell (the spreadsheet palette's blue).
    static QColor LinkFarbe() { return QColor(0, 0, 255); }

    // The base library's export: rows and columns from 1. A text is a text cell (a link when it
    // is link markup), numbers and dates take the format given; a workbook without a cell writes
    // nothing.
    void WriteToStream(QIODevice& stream) override;
    void AddCell(int32_t row, int32_t col, const QVariant& value, const QString& format) override;

private:
    std::map<std::pair<int, int>, Zelle> fZellen;
    std::vector<std::shared_ptr<TXlsxMappe>> fWeitere;
};

class TXlsxExportFactory : public IXLSExportFactory {
public:
    std::unique_ptr<IXLSExport> CreateXlsExport() override { return std::make_unique<TXlsxMappe>(); }
};
