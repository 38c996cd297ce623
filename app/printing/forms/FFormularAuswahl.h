#pragma once
// The two small choosers of the print-form windows: "Kategorien" picks a form category and
// "Listen" picks a registered list, each among the categories its caller allows.

#include "base/forms/FBaseSimpleB.h"
#include "datamodel/services/ListenIDs.h"

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

// Every form category (0 to 65).
TFormularKategorien AlleFormularKategorien();
// The category's short code and its text, from the enumeration of the client's database.
QString FormularKategorieCode(TFormularKategorie kategorie);
QString FormularKategorieText(TFormularKategorie kategorie);
// False when no category has the code.
bool FormularKategorieFuerCode(const QString& code, TFormularKategorie& kategorie);

// Makes the row (the top one when none) current and selected in view, and focuses the list.
void ZeileZeigen(QTreeWidget* lv, QTreeWidgetItem* aktuell);

// A chooser among the categories its caller allows: the current entry selected on showing (the
// top one when there is none), a double click or "Auswählen" takes the selected one with OK.
// Free text is never valid on its own.
class TFormularAuswahlB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TFormularAuswahlB(QWidget* owner = nullptr);
    void SetKategorien(const TFormularKategorien& kategorien) { fKategorien = kategorien; }
    static bool ValidateText(const QString&) { return false; }
    void Choose();

protected:
    // The rows' item data is the entry's number; the row of the current entry is shown selected.
    void Zeigen(QTreeWidgetItem* aktuell);
    virtual void Uebernehmen(int wert) = 0;
    TFormularKategorien fKategorien = AlleFormularKategorien();
};

class TfmFormularkategorieB : public TFormularAuswahlB {
    Q_OBJECT
public:
    explicit TfmFormularkategorieB(QWidget* owner = nullptr);

    TFormularKategorie Kategorie() const { return fKategorie; }
    void SetKategorie(TFormularKategorie kategorie) { fKategorie = kategorie; }
    // The category as its code, and back; a code no category has leaves the current one.
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    void FormShow() override;

protected:
    void Uebernehmen(int wert) override { fKategorie = TFormularKategorie(wert); }

private:
    TFormularKategorie fKategorie = fkAN;
};

class TfmListeB : public TFormularAuswahlB {
    Q_OBJECT
public:
    explicit TfmListeB(QWidget* owner = nullptr);

    int16_t Listen_ID() const { return fListen_ID; }
    void SetListen_ID(int16_t id) { fListen_ID = id; }
    // The list id as decimal text; text that is no number reads as 0.
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    void FormShow() override;

protected:
    void Uebernehmen(int wert) override { fListen_ID = int16_t(wert); }

private:
    int16_t fListen_ID = 0;
};
