#pragma once
// "Belegart Übersetzung": three pairs of document-type codes, each code to replace and its
// replacement, kept in "VtlImpBel.ini" (section "Default", keys Von1..3 and Auf1..3; the user's
// copy of the file when there is one, else the program's).

#include "base/forms/FBaseDetail.h"

#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;

class TfmBelegartUebersetzung : public TFormBaseDetail {
public:
    explicit TfmBelegartUebersetzung(QWidget* owner = nullptr);

    void Load() override;
    void Save() override;

    // The three pairs as stored; the replacement of a document type: that of the first pair
    // whose code equals it, else the type itself.
    static std::vector<std::pair<QString, QString>> Paare();
    static QString Uebersetzen(const std::vector<std::pair<QString, QString>>& paare, const QString& belegart);

    QLineEdit *edVon1, *edAuf1, *edVon2, *edAuf2, *edVon3, *edAuf3;
    QPushButton *nbOk, *nbCancel;

private:
    std::vector<std::pair<QLineEdit*, QString>> felder() const;
};
