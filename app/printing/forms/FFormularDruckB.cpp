/*
 * Turns the form list into a picker that prints. The constructor swaps the editing buttons for
 * "Drucken" and narrows the list by the variant's beginning. DoPrint reads the selected form again
 * by its id, then either keeps it for Gewaehlt in select mode or prints it, from the list of
 * fBrowse while that window exists and otherwise for fWurzel. The namespace at the end hooks the
 * picker into the overview print and printing into the menu favourites, so Installieren has to run
 * before either can use them.
 */
#include "app/printing/forms/FFormularDruckB.h"

#include "app/printing/StapelDruck.h"
#include "app/shell/FMainShared.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"

#include "datamodel/records/DMandantKlFormular.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

TfmFormularDruckB::TfmFormularDruckB(QWidget* owner) : TfmFormularB(owner)
{
    setObjectName(QStringLiteral("fmFormularDruckB"));
    setWindowTitle(QStringLiteral("Formular drucken"));
    nbDrucken->setText(QStringLiteral("Drucken"));
    nbDrucken->show();
    nbDrucken->setDefault(true);
    nbAendern->setDefault(false);
    // Enter prints, as the default button does in a dialog.
    acFormDrucken = new QAction(QStringLiteral("Drucken"), this);
    acFormDrucken->setObjectName(QStringLiteral("acFormDrucken"));
    acFormDrucken->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The action belongs to the list, so Enter prints while the list or a child of it has the
    // focus and stays free for other controls.
    acFormDrucken->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvData->addAction(acFormDrucken);
    ConnectGuarded(acFormDrucken, &QAction::triggered, [this] { DoPrint(); });
    miFavoriten = new QAction(QStringLiteral("zu Favoriten hinzufügen"), this);
    miFavoriten->setObjectName(QStringLiteral("miFavoriten"));
    pmCommand->addAction(miFavoriten);
    ConnectGuarded(miFavoriten, &QAction::triggered, [this] { miFavoritenClick(); });
    // The variant's beginning comes after the filters of the form list.
    auto vorher = fiStandard->onFilter;
    // The earlier filter is captured by value, since the assignment replaces it. It runs first,
    // and the variant test can then narrow its result but never bring a rejected row back.
    fiStandard->onFilter = [this, vorher](TObject* sender, TObject* instance, bool& displayIf) {
        if (vorher)
            vorher(sender, instance, displayIf);
        auto* form = dynamic_cast<TBaseFormular*>(instance);
        // With the beginning "re" a variant "Rechnung" stays and "Mahnung" goes, because case is
        // ignored. An empty beginning leaves the result as it was.
        if (displayIf && form && !fVariantenAnfang.isEmpty())
            displayIf = form->LVariante().startsWith(fVariantenAnfang, Qt::CaseInsensitive);
    };
    knoepfeAusblenden();
}

TfmFormularDruckB::~TfmFormularDruckB() = default;

// Called again after the base's FormShow and FormAdjustButtons, so that whatever visibility these
// give the editing commands does not last.
void TfmFormularDruckB::knoepfeAusblenden()
{
    for (QPushButton* b : {nbAendern, nbNeu, nbVorbild, nbLoeschen})
        b->hide();
    for (QAction* a : {miAendern, miNeu, miVorbild, miLoeschen, miDrucken})
        a->setVisible(false);
}

void TfmFormularDruckB::SetVariantenAnfang(const QString& text)
{
    fVariantenAnfang = text;
    // The filter reads fVariantenAnfang while rows are being tested, so rows already listed need a
    // new read.
    RefreshDataFirst();
}

void TfmFormularDruckB::FormShow()
{
    TfmFormularB::FormShow();
    knoepfeAusblenden();
}

bool TfmFormularDruckB::istFavorit(const TBaseFormular& form) const
{
    // Trimmed variant, faDrucken and form id together name the favourite. miFavoritenClick passes
    // the same three, and both must stay alike or the menu text no longer fits the state.
    return ProgUtilsUI::IstFavorit(form.LVariante().trimmed(), faDrucken, form.fID);
}

void TfmFormularDruckB::FormAdjustButtons(QObject* sender)
{
    TfmFormularB::FormAdjustButtons(sender);
    knoepfeAusblenden();
    auto* form = ValidSelection() ? dynamic_cast<TBaseFormular*>(GetDataRec()) : nullptr;
    nbDrucken->setEnabled(form != nullptr);
    acFormDrucken->setEnabled(form != nullptr);
    miImportieren->setEnabled(!fNurAuswahl && style() == bsBrowse);
    miFavoriten->setEnabled(form != nullptr);
    // Without a form the lookup is skipped and the text is the one for a form that is no
    // favourite.
    miFavoriten->setText(ProgUtilsUI::FavoritBefehlText(form && istFavorit(*form)));
}

void TfmFormularDruckB::miFavoritenClick()
{
    auto* form = ValidSelection() ? dynamic_cast<TBaseFormular*>(GetDataRec()) : nullptr;
    if (!form)
        return;
    ProgUtilsUI::MenuPunktAusfuehren(form->LVariante().trimmed(), faDrucken, form->fID, false);
    // The favourite's state has just changed, so the menu text is worked out anew.
    FormAdjustButtons(this);
}

void TfmFormularDruckB::DoPrint()
{
    auto* gewaehlt = ValidSelection() ? dynamic_cast<TBaseFormular*>(GetDataRec()) : nullptr;
    if (!gewaehlt)
        return;
    // The form as it is stored now.
    auto form = std::make_unique<TFormular>();
    form->GetPB()->SetStatusFilter({4, 9});
    form->SetKeyID(gewaehlt->fID);
    form->GetPB()->Get(5);
    // A form deleted since the list was read ends here without a message, and the window stays
    // open.
    if (form->GetPB()->status() != 0)
        return;
    if (fNurAuswahl) {
        // Ownership moves to the window before it closes, so the caller can still fetch the form
        // with Gewaehlt afterwards.
        fGewaehlt = std::move(form);
        SetModalResult(mrOk);
        return;
    }
    // Opened at a browse window, the form prints from its list; else for the root record.
    const bool gedruckt = fBrowse ? ListenDruck::DruckeAusListe(fBrowse, false, form.get())
                                  : ListenDruck::DruckeFormularMitDialog(form.get(), false, fWurzel);
    // A print that did not take place leaves the picker open for another choice, and a window that
    // is not modal has no result to set.
    if (gedruckt && isModal())
        SetModalResult(mrOk);
}

namespace FormularDruckFenster {

void Installieren()
{
    // Several overview forms match the window: the user picks the one to print, sorted by code.
    ListenDruck::SetUebersichtsWahl([](TFormCustomBrowse* browse, const QString& text) {
        std::unique_ptr<TfmFormularDruckB> wahl(TFormBase::CreateForm<TfmFormularDruckB>(browse));
        wahl->SetfuerListe(int16_t(ListenDruck::kUebersichtsliste));
        wahl->SetkeineSprache(true);
        wahl->Setkategorie(fkUEL);
        wahl->SetBrowse(browse);
        // Comes last because it refreshes the list, by which time list, category and browse window
        // are set.
        wahl->SetVariantenAnfang(text);
        // The result is not needed: select mode is off, so DoPrint has printed from the browse
        // window by itself.
        wahl->ShowModal();
    });
    // A form the user put among the favourites prints with the dialog, for no record.
    ShellHooks().FavoritDrucken = [](int32_t formularId) {
        TFormular form;
        form.GetPB()->SetStatusFilter({4, 9});
        form.SetKeyID(formularId);
        form.GetPB()->Get(5);
        if (form.GetPB()->status() == 0)
            ListenDruck::DruckeFormularMitDialog(&form, false, nullptr);
    };
}

void Entfernen()
{
    ListenDruck::SetUebersichtsWahl({});
    ShellHooks().FavoritDrucken = {};
}

} // namespace FormularDruckFenster
