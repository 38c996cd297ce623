#pragma once
// The year-end document ("Jahresabschluss"): a new word-processor document with one placeholder
// per chapter ("<Deckblatt>", "<Inhalt>", "<GuV>", "<Aktiv>" beside "<Passiv>", "<Anhang>"), each
// configured cell range of a named sheet of an evaluation workbook put over its placeholder as a
// table. No office program is needed: the workbook is read and the document written as packages.

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

// One range to copy: the cells (Y, X) to (Y + Height - 1, X + Width - 1) of the sheet, 1-based.
struct TExportEACopyConfig {
    QString SheetName;
    // Without the angle brackets the document shows around it.
    QString WordPlaceholder;
    int32_t X = 1, Y = 1, Width = 0, Height = 0;

    static std::unique_ptr<TExportEACopyConfig> QuickCreate(const QString& sheetName, const QString& wordPlaceholder, int32_t x,
                                                            int32_t y, int32_t width, int32_t height);
};

class TExportEAGldXLSToDOCMgr {
public:
    // The workbook read.
    QString FileName;
    // The document written; replaced when it exists.
    QString DocFileName;

    void AddConfig(std::unique_ptr<TExportEACopyConfig> cfg);
    // Writes the document, the ranges in the order they were added: a sheet of another name
    // (case counts) skips its range, a placeholder the document no longer shows takes the range at
    // the start of the document. An unreadable workbook raises before anything is written.
    void Start();

private:
    std::vector<std::unique_ptr<TExportEACopyConfig>> FConfigs;
};
