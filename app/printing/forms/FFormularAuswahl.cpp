/*
 * Backs two pick dialogs, one for form categories and one for print lists, with shared helpers
 * that translate categories to and from codes and texts. A preselection set as text must arrive
 * before FormShow, which rebuilds the rows and marks the matching one. Rows carry their category
 * or list number under Qt::UserRole in column 0, and Choose passes that number to Uebernehmen
 * before closing with mrOk. Category lookups go through one wrapper that switches the global
 * catalogue dictionary for the duration of the call.
 */
#include "app/printing/forms/FFormularAuswahl.h"

#include "datamodel/records/DMandantKlFormular.h"

#include "base/records/SSMkAccDD.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QTreeWidget>

namespace {

// The enumeration is read from the client's database, whichever catalogue was set before.
template <class F>
QString ausKatalog(F lesen)
{
    TBaseFormular muster;
    TDictionary* const vorher = CatalogueDictionary();
    SetCatalogueDictionary(muster.GetDictionary());
    // The destructor puts the previous dictionary back after the result is built, and also when
    // the lookup throws, so later lookups elsewhere don't stay on this catalogue.
    struct Zurueck {
        TDictionary* d;
        ~Zurueck() { SetCatalogueDictionary(d); }
    } zurueck {vorher};
    return lesen().trimmed();
}

// Category numbers run from 0 to 65. The full set and the category dialog both loop to this bound,
// so a category numbered 66 would be in neither.
constexpr int kAnzahlKategorien = 66;

} // namespace

TFormularKategorien AlleFormularKategorien()
{
    TFormularKategorien k;
    for (int i = 0; i < kAnzahlKategorien; ++i)
        k.set(size_t(i));
    return k;
}

QString FormularKategorieCode(TFormularKategorie kategorie)
{
    return ausKatalog([&] { return KategorieCode(kategorie); });
}

QString FormularKategorieText(TFormularKategorie kategorie)
{
    return ausKatalog([&] { return KategorieText(kategorie); });
}

bool FormularKategorieFuerCode(const QString& code, TFormularKategorie& kategorie)
{
    TFormularKategorie k;
    // The wrapper can only return text, so success travels as "1" and failure as an empty string.
    // On failure the caller's variable stays untouched.
    if (ausKatalog([&] { return KategorieFuerCode(code, k) ? QStringLiteral("1") : QString(); }) != QLatin1String("1"))
        return false;
    kategorie = k;
    return true;
}

TFormularAuswahlB::TFormularAuswahlB(QWidget* owner) : TFormBaseSimpleB(owner)
{
    ConnectGuarded(miAuswaehlen, &QAction::triggered, [this] { Choose(); });
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { Choose(); });
}

// Without a given row the first one is taken; an empty list just gets the focus. The row is
// selected explicitly because Choose reads the selection, not the current item.
void ZeileZeigen(QTreeWidget* lv, QTreeWidgetItem* aktuell)
{
    if (!aktuell && lv->topLevelItemCount() > 0)
        aktuell = lv->topLevelItem(0);
    if (aktuell) {
        lv->setCurrentItem(aktuell);
        aktuell->setSelected(true);
        lv->scrollToItem(aktuell);
    }
    lv->setFocus();
}

void TFormularAuswahlB::Zeigen(QTreeWidgetItem* aktuell) { ZeileZeigen(lvData, aktuell); }

void TFormularAuswahlB::Choose()
{
    // With nothing selected this is null and the dialog stays open.
    QTreeWidgetItem* zeile = lvData->selectedItems().value(0);
    if (!zeile)
        return;
    Uebernehmen(zeile->data(0, Qt::UserRole).toInt());
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------- categories

TfmFormularkategorieB::TfmFormularkategorieB(QWidget* owner) : TFormularAuswahlB(owner)
{
    setObjectName(QStringLiteral("fmFormularkategorieB"));
    setWindowTitle(QStringLiteral("Kategorien"));
    lvData->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
    lvData->setColumnWidth(0, 60);
    lvData->setColumnWidth(1, 260);
}

QString TfmFormularkategorieB::GetSelectedText() { return FormularKategorieCode(fKategorie); }

// An unknown code keeps the category held so far, unlike the list dialog, which falls back to 0.
void TfmFormularkategorieB::SetSelectedText(const QString& text)
{
    TFormularKategorie k;
    if (FormularKategorieFuerCode(text.trimmed(), k))
        fKategorie = k;
}

void TfmFormularkategorieB::FormShow()
{
    TFormularAuswahlB::FormShow();
    lvData->clear();
    QTreeWidgetItem* aktuell = nullptr;
    for (int i = 0; i < kAnzahlKategorien; ++i) {
        if (!fKategorien.test(size_t(i)))
            continue;
        const auto k = TFormularKategorie(i);
        auto* zeile = new QTreeWidgetItem(lvData, {FormularKategorieCode(k), FormularKategorieText(k)});
        zeile->setData(0, Qt::UserRole, i);
        if (k == fKategorie)
            aktuell = zeile;
    }
    Zeigen(aktuell);
}


// ---------------------------------------------------------------- lists

TfmListeB::TfmListeB(QWidget* owner) : TFormularAuswahlB(owner)
{
    setObjectName(QStringLiteral("fmListeB"));
    setWindowTitle(QStringLiteral("Listen"));
    lvData->setHeaderLabels({QStringLiteral("Nummer"), QStringLiteral("Bezeichnung"), QStringLiteral("Kategorie"), QStringLiteral("Gruppe")});
    lvData->setColumnWidth(0, 60);
    lvData->setColumnWidth(1, 240);
    lvData->setColumnWidth(2, 160);
    lvData->setColumnWidth(3, 100);
    resize(600, 320);
}

QString TfmListeB::GetSelectedText() { return QString::number(fListen_ID); }

void TfmListeB::SetSelectedText(const QString& text)
{
    int32_t n = 0;
    // The range is checked before narrowing to 16 bits: "40000" becomes 0 here, where the bare
    // cast would give -25536.
    if (!TryStrToInt(text.trimmed(), n) || n < 0 || n > INT16_MAX)
        n = 0;
    fListen_ID = int16_t(n);
}

void TfmListeB::FormShow()
{
    TFormularAuswahlB::FormShow();
    lvData->clear();
    QTreeWidgetItem* aktuell = nullptr;
    for (int i = 0; i < ListAnz(); ++i) {
        const TListenInfo* l = ListInfoPtrByIdx(i);
        // The size check must precede test(), since the category number comes from the list table
        // and may lie outside the set.
        if (!l || l->Kategorie >= fKategorien.size() || !fKategorien.test(l->Kategorie))
            continue;
        const auto k = TFormularKategorie(l->Kategorie);
        auto* zeile = new QTreeWidgetItem(lvData, {QString::number(l->ID), AnsiToStr(l->Bezeichnung.Value()).trimmed(),
                                                   FormularKategorieText(k), Gruppen(l->Gruppe)});
        // Stores the list's ID, not the loop index, because GetSelectedText and the preselection
        // work with IDs.
        zeile->setData(0, Qt::UserRole, int(l->ID));
        if (l->ID == fListen_ID)
            aktuell = zeile;
    }
    Zeigen(aktuell);
}

