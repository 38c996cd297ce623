#pragma once
// The two small choosers of the print-form windows: "Kategorien" picks a form category and
// "Listen" picks a registered list, each among the categories its caller allows.

#include "base/forms/FBaseSimpleB.h"
#include "datamodel/services/ListenIDs.h"

#include <cstdint>

// Every form category (0 to 65).
TFormularKategorien AlleFormularKategorien();
// The category's short code and its text, from the enumeration of the client's database.
QString FormularKategorieCode(TFormularKategorie kategorie);
QString FormularKategorieText(TFormularKategorie kategorie);

class TfmFormularkategorieB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmFormularkategorieB(QWidget* owner = nullptr);

    void SetKategorien(const TFormularKategorien& kategorien) { fKategorien = kategorien; }
    TFormularKategorie Kategorie() const { return fKategorie; }
    void SetKategorie(TFormularKategorie kategorie) { fKategorie = kategorie; }
    // The category as its code, and back; a code no category has leaves the current one.
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    static bool ValidateText(const QString&) { return false; }
    void FormShow() override;
    void Choose();

private:
    TFormularKategorien fKategorien = AlleFormularKategorien();
    TFormularKategorie fKategorie = fkAN;
};

class TfmListeB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmListeB(QWidget* owner = nullptr);

    void SetKategorien(const TFormularKategorien& kategorien) { fKategorien = kategorien; }
    int16_t Listen_ID() const { return fListen_ID; }
    void SetListen_ID(int16_t id) { fListen_ID = id; }
    // The list id as decimal text; text that is no number reads as 0.
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    static bool ValidateText(const QString&) { return false; }
    void FormShow() override;
    void Choose();

private:
    TFormularKategorien fKategorien = AlleFormularKategorien();
    int16_t fListen_ID = 0;
};
