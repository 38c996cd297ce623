// The proposal lists of runs on the evaluations window's open-item page (collection list 35,
// payment list 58, dunning list 59): the run handed in by the run windows, the account range, the
// archive documents of the lines; and the document-archive panel the page shows above "Weiter".

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungListen.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/banking/ZVListe.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FVertreter.h"
#include "app/printing/StapelDruck.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>

using namespace Auswertung;

namespace {

// Tells whether the archive's plugin offers a function. The info object is asked for only while
// the archive is active; without one the answer is false, so callers need no check of their own.
bool archivKann(TBelegarchivConfigurationSupportedFunctions f)
{
    IGenericArchivInfo* info = glbBelegArchivAktiv ? IGenericBelegArchivInfo::ArchivInfo() : nullptr;
    return info && info->GetHasPluginFunction(f);
}

// The logged-in user works with the document archive.
bool benutzerMitArchiv()
{
    const TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    return b && bool(b->fBelegarchiv);
}

// The run as shown in the page's edit: date, a blank, description. A date part of 0 or 1 counts as
// no date, and the blank stays: a run of 5 March 2024 named "Lauf A" gives "05.03.2024 Lauf A",
// without a date " Lauf A".
QString laufText(TZahlungsverkehr& zv)
{
    const TDateTime d = zv.LDatum();
    return (d.DatePart() <= 1 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy"))) + u' ' + zv.LBezeichnung().trimmed();
}

} // namespace

// Creates the archive panel hidden, in the next row of the given page. ZeigeBelegarchivPanel shows
// it later and moves it to another page if needed, so one set of boxes serves several lists.
void TfmBuchhaltungAuswertung::belegarchivPanelAufbauen(TSeitenAufbau& a)
{
    pnBelegarchiv = a.feld<QWidget>("pnBelegarchiv");
    // The boxes are laid out inside the panel by a builder of its own, so that the panel can
    // change pages as one piece.
    TSeitenAufbau p(pnBelegarchiv);
    cbBelegArchivBelegeDrucken = p.box("cbBelegArchivBelegeDrucken", QStringLiteral("Belege mit drucken"), false);
    cbBelegArchivVerknuepfteDrucken = p.box("cbBelegArchivVerknuepfteDrucken", QStringLiteral("Verknüpfte Belege mit drucken"), false);
    cbBelegArchivWorkflow = p.box("cbBelegArchivWorkflow", QStringLiteral("Worklow"), true);
    cbBelegArchivBuchungskopfDrucken = p.box("cbBelegArchivBuchungskopfDrucken", QStringLiteral("Buchungskopf zu Beleg drucken"), false);
    cbBelegArchivVertraulicheDrucken = p.box("cbBelegArchivVertraulicheDrucken", QStringLiteral("Hausinterne Belege mitdrucken"), false);
    cbBelegArchivKontoblattNichtDrucken = p.box("cbBelegArchivKontoblattNichtDrucken", QStringLiteral("Kontoblatt nicht drucken"), false);
    cbBelegArchivPDFMitLinks = p.box("cbBelegArchivPDFMitLinks", QStringLiteral("PDF mit Verknüpfung erzeugen"), false);
    cbBelegArchivVerknuepfteDrucken->hide();
    // The box stays ticked while hidden, and zvListeDrucken reads it without asking whether it is
    // visible. The default therefore applies until the user unticks it.
    cbBelegArchivWorkflow->hide();
    // The lists that keep the archive's options per user (group 9).
    for (QCheckBox* cb : {cbBelegArchivBelegeDrucken, cbBelegArchivBuchungskopfDrucken, cbBelegArchivKontoblattNichtDrucken,
                          cbBelegArchivPDFMitLinks, cbBelegArchivVertraulicheDrucken})
        merke(9, cb);
    a.g->addWidget(pnBelegarchiv, a.row++, 0, 1, 3);
    pnBelegarchiv->hide();
    // Reacts to the user's clicks, not to the ticks that CheckBelegarchivControls sets, so the two
    // do not call each other in a circle.
    ConnectGuarded(cbBelegArchivBelegeDrucken, &QCheckBox::clicked, [this] {
        const bool an = cbBelegArchivBelegeDrucken->isChecked();
        // The address comes from a callable that may be unset, hence the test before the call.
        // With no callable or a blank address the workflow box stays hidden.
        const QString server = TfmBelegartD::WorkflowServerAdresse() ? TfmBelegartD::WorkflowServerAdresse()() : QString();
        cbBelegArchivVerknuepfteDrucken->setVisible(an);
        cbBelegArchivWorkflow->setVisible(an && !server.trimmed().isEmpty());
        // Both dependent boxes go back to their initial values when they disappear, so no choice
        // made earlier lingers unseen.
        if (!an) {
            cbBelegArchivVerknuepfteDrucken->setChecked(false);
            cbBelegArchivWorkflow->setChecked(true);
        }
        CheckBelegarchivControls();
    });
    for (QCheckBox* cb : {cbBelegArchivBuchungskopfDrucken, cbBelegArchivVertraulicheDrucken, cbBelegArchivKontoblattNichtDrucken,
                          cbBelegArchivPDFMitLinks})
        ConnectGuarded(cb, &QCheckBox::clicked, [this] { CheckBelegarchivControls(); });
}

// Shows the panel on the page of the given button, or where it already is when the button is null,
// and sets which boxes can be used. ohneBelege locks the boxes that need documents, whatever the
// user's rights are.
void TfmBuchhaltungAuswertung::ZeigeBelegarchivPanel(bool ohneBelege, QPushButton* weiter)
{
    if (!glbBelegArchivAktiv)
        return;
    // On another page the panel takes the button's row, and the button moves down by one.
    auto* g = weiter ? qobject_cast<QGridLayout*>(weiter->parentWidget()->layout()) : nullptr;
    // Once the panel is on this page the parents are equal, so a repeated call does not push the
    // button down again.
    if (g && pnBelegarchiv->parentWidget() != weiter->parentWidget()) {
        int zeile = 0, spalte = 0, hoch = 0, breit = 0;
        // The position has to be read before the button leaves the layout, which no longer knows
        // it afterwards.
        g->getItemPosition(g->indexOf(weiter), &zeile, &spalte, &hoch, &breit);
        g->removeWidget(weiter);
        g->addWidget(pnBelegarchiv, zeile, 0, 1, 3);
        g->addWidget(weiter, zeile + 1, spalte, Qt::AlignRight);
        // The stretching row moves down with the button: with the button in row 7, the panel takes
        // row 7, the button row 8, and row 9 takes the free space.
        g->setRowStretch(zeile + 1, 0);
        g->setRowStretch(zeile + 2, 1);
        QWidget::setTabOrder(pnBelegarchiv, weiter);
    }
    pnBelegarchiv->show();
    const bool belege = !ohneBelege && benutzerMitArchiv() && archivKann(bcsfBelegBildDrucken);
    for (QCheckBox* cb : {cbBelegArchivBelegeDrucken, cbBelegArchivBuchungskopfDrucken, cbBelegArchivKontoblattNichtDrucken})
        cb->setEnabled(belege);
    // Comes last because it works from the enabled states just set, and may lock some of these
    // boxes again.
    CheckBelegarchivControls();
}

// An option counts when the archive is active, the panel belongs to the visible page and the box
// is both enabled and ticked. A ticked but locked box gives false: while documents are printed the
// link box is locked, so callers must ask for the documents option as well.
bool TfmBuchhaltungAuswertung::archivOption(const QCheckBox* cb) const
{
    return glbBelegArchivAktiv && pnBelegarchiv->isVisibleTo(this) && cb->isEnabled() && cb->isChecked();
}

// Brings the boxes into a consistent state after a click or a change of page. The steps build on
// each other: first whether documents are printed, then what depends on it, and last the limits
// that override both branches.
void TfmBuchhaltungAuswertung::CheckBelegarchivControls()
{
    // The monthly sums of a cost-account sheet have no documents to print or link.
    const bool monatssummen = nbAll->currentWidget() == tsKoreKontoblatt && cbKoreKontoMonatssummen->isChecked();
    if (monatssummen)
        cbBelegArchivBelegeDrucken->setEnabled(false);
    // A locked box loses its tick before the tick is read below, so everything that follows treats
    // the documents as not wanted.
    if (!cbBelegArchivBelegeDrucken->isEnabled())
        cbBelegArchivBelegeDrucken->setChecked(false);
    const bool belege = cbBelegArchivBelegeDrucken->isChecked();
    cbBelegArchivBuchungskopfDrucken->setEnabled(belege);
    const bool mitArchiv = benutzerMitArchiv();
    cbBelegArchivVertraulicheDrucken->setEnabled(mitArchiv);
    if (!mitArchiv)
        cbBelegArchivVertraulicheDrucken->setChecked(false);
    // The proposal lists of runs have no such choice, even when documents are printed.
    cbBelegArchivKontoblattNichtDrucken->setEnabled(belege && !ZVListe::IstLaufListe(InternalMode));
    if (belege) {
        // With documents the link option is derived and locked: it is ticked while the sheet is
        // printed too, and unticked when the sheet itself is left out.
        cbBelegArchivPDFMitLinks->setChecked(!cbBelegArchivKontoblattNichtDrucken->isChecked());
        cbBelegArchivPDFMitLinks->setEnabled(false);
    } else {
        cbBelegArchivBuchungskopfDrucken->setChecked(false);
        cbBelegArchivKontoblattNichtDrucken->setChecked(false);
        cbBelegArchivPDFMitLinks->setEnabled(true);
    }
    // Must follow the block above, whose second branch enables the box without asking what the
    // plugin can do.
    if (!archivKann(bcsfBelegLinkInPDF)) {
        cbBelegArchivPDFMitLinks->setEnabled(false);
        cbBelegArchivPDFMitLinks->setChecked(false);
    }
    // The tick may stay; archivOption ignores it because the box is locked.
    if (monatssummen)
        cbBelegArchivPDFMitLinks->setEnabled(false);
}

// Sets the page up for one of the run lists: the two options for dunning appear with that list
// alone, and the archive panel is shown where it stands.
void TfmBuchhaltungAuswertung::zvSetMode(int16_t mode)
{
    cbOPMahnlisteNachProjekten->setVisible(mode == ZVListe::kMahnvorschlagsliste);
    cbAutomVerteterEMail->setVisible(mode == ZVListe::kMahnvorschlagsliste);
    // The run handed in, else the first of the list's kind.
    TZahlungsverkehr zv;
    // An ID of 0 means that no run was handed in. A run that cannot be read is treated the same
    // way.
    bool gefunden = fChangeToZV != 0 && LiesID(zv, fChangeToZV);
    if (!gefunden) {
        // A mode that is neither the collection nor the dunning list is taken as the payment list.
        const TZVModus modus = mode == ZVListe::kEinziehungsvorschlagsliste ? zvEinziehung
                               : mode == ZVListe::kMahnvorschlagsliste      ? zvMahnung
                                                                            : zvZahlung;
        zv.GetPB()->SetStatusFilter({4, 9});
        for (zv.GetPB()->First(); zv.GetPB()->status() == 0 && !gefunden; zv.GetPB()->Next())
            gefunden = zv.LZahlungsverkehrModus_Nr() == modus;
        fChangeToZV = gefunden ? zv.fID : 0;
    }
    edZV->setText(gefunden ? laufText(zv) : QString());
    ZeigeBelegarchivPanel(false);
}

// Collects the page's choices for the list and takes over the line filter. Then it either sends
// one e-mail job per representative, possibly followed by a print of the rest, or goes straight to
// the print dialog.
void TfmBuchhaltungAuswertung::zvListeDrucken(std::unique_ptr<TValueFilter> zeilenFilter)
{
    PruefeFormular();
    ZVListe::TListenDaten daten;
    daten.ListenID = InternalMode;
    daten.ZeilenFilter = std::move(zeilenFilter);
    if (fChangeToZV != 0)
        daten.ZVListe.push_back(fChangeToZV);
    daten.VonKtoNr = text(edOPVonKto);
    daten.BisKtoNr = text(edOPBisKto);
    // The ends are swapped when entered the wrong way round, so "2500" to "2000" becomes "2000" to
    // "2500". They are compared as text without regard to case, and an empty end is left in place.
    if (!daten.VonKtoNr.isEmpty() && !daten.BisKtoNr.isEmpty() && QString::compare(daten.VonKtoNr, daten.BisKtoNr, Qt::CaseInsensitive) > 0)
        std::swap(daten.VonKtoNr, daten.BisKtoNr);
    // The list is checked as well as the box, since a tick can remain while the box is hidden for
    // another list.
    daten.OPNachProjekten = InternalMode == ZVListe::kMahnvorschlagsliste && cbOPMahnlisteNachProjekten->isChecked();
    daten.inEuro = rbEuro->isChecked();
    daten.BelegArchivBelegeDrucken =
        glbBelegArchivAktiv && cbBelegArchivBelegeDrucken->isEnabled() && cbBelegArchivBelegeDrucken->isChecked();
    daten.VertreterFilter = fVertreter1ID;
    daten.AutomVerteterEMail = InternalMode == ZVListe::kMahnvorschlagsliste && cbAutomVerteterEMail->isChecked();
    // Lives until the function ends, so it covers the e-mail jobs as well as the print.
    const ZVListe::TDatenAktiv aktiv(daten);
    TZahlungsverkehr lauf;
    // The run's record is handed to each job as its root. It is null when no run is set or it
    // cannot be read, and lauf must outlive the jobs because its address is passed.
    TZahlungsverkehr* wurzel = fChangeToZV != 0 && LiesID(lauf, fChangeToZV) ? &lauf : nullptr;
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    rahmen.Belegarchiv(cbBelegArchivWorkflow->isChecked(), cbBelegArchivVertraulicheDrucken->isChecked());
    // Documents and PDFs linked to them need the PDF device that writes the links.
    const bool mitLinks = glbBelegArchivAktiv
                          && (daten.BelegArchivBelegeDrucken || (cbBelegArchivPDFMitLinks->isEnabled() && cbBelegArchivPDFMitLinks->isChecked()));
    // The list's archive flag is also set when glbVOZeraMgr is active. The options for documents,
    // internal documents and links still need glbBelegArchivAktiv.
    daten.BelegArchivAktiv = glbBelegArchivAktiv || glbVOZeraMgr().Aktiv();
    daten.BelegArchivBuchungskopfDrucken = daten.BelegArchivBelegeDrucken && cbBelegArchivBuchungskopfDrucken->isChecked();
    daten.BelegArchivVertraulicheDrucken = glbBelegArchivAktiv && cbBelegArchivVertraulicheDrucken->isChecked();
    daten.BelegArchivPDFMitLinks = mitLinks;
    if (daten.AutomVerteterEMail) {
        // Each representative gets the lines of its customers by e-mail, over the client's SMTP
        // server when one is set, else through the mail program.
        TSMTPMailMgr smtp;
        smtp.SetupFromSystemSettings();
        const bool viaSMTP = !smtp.Host.trimmed().isEmpty();
        // Runs on leaving this block, so the print further down does not keep the last
        // representative's ID.
        const auto ohneFilter = qScopeGuard([&daten] { daten.VertreterFilter = 0; });
        // The list is fetched once, before the first pass, so changing the filter inside the loop
        // does not alter which representatives are visited.
        for (const int32_t id : ZVListe::VertreterListe(daten)) {
            TVertreter v;
            // A representative whose record cannot be read is skipped, and the others still get
            // their mail.
            if (!LiesID(v, id))
                continue;
            daten.VertreterFilter = id;
            // Each representative gets a new manager, so device, transport and address are set
            // afresh and nothing carries over from the previous mail.
            ListenDruck::TStapelDruckMgr mgr;
            mgr.VorbereitenOhneDlg(fFormular.get(), druckListe(), false, dmEMail, 1);
            mgr.DI()->VerwendeExtraDevPDFDevice = mitLinks;
            mgr.DI()->Via_SMTP = viaSMTP;
            mgr.DI()->Adressierung = v.LE_Mail().trimmed();
            mgr.Ausfuehren(nullptr, nullptr, 1, wurzel);
        }
        // The customers without representative are printed, unless one representative was chosen.
        if (fVertreter1ID != 0 || !daten.MahnungOhneVertreter)
            return;
    }
    const std::unique_ptr<TAdresse> empfaenger = opEmpfaenger();
    ListenDruck::TStapelDruckMgr mgr;
    // The print dialog's job takes the device from the printing's switch, for this print only.
    const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
    // Has to be set before Vorbereiten, where the job is created. The guard restores the old value
    // after a cancelled dialog too.
    ListenDruck::ExtraDevPDFVerwenden = mitLinks;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), empfaenger.get(), cbVorschau->isChecked(), dmDrucker, 1))
        return;
    mgr.Ausfuehren(empfaenger.get(), nullptr, 1, wurzel);
}

// Looks up the typed code when the edit is left. Afterwards the ID, the code and the matchcode
// beside it either belong to the same representative or are all empty.
void TfmBuchhaltungAuswertung::vertreter1Verlassen()
{
    // Cleared before the look-up, so a failed one cannot leave the former representative in force;
    // 0 stands for none chosen.
    fVertreter1ID = 0;
    lbVertreter1Matchcode->clear();
    bool ok = false;
    const int code = text(edVertreter1).toInt(&ok);
    TVertreter v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeyCode(code);
    // The record is read only if the text is a number. The comma expression makes the status the
    // one of this read.
    if (ok && (v.GetPB()->Curr(), v.GetPB()->status() == 0)) {
        fVertreter1ID = v.fID;
        lbVertreter1Matchcode->setText(v.LMatchcode().trimmed());
    } else {
        edVertreter1->clear();
    }
}

void TfmBuchhaltungAuswertung::vertreter1Waehlen()
{
    std::unique_ptr<TfmVertreterB> b(TFormBaseBrowse::CreateAsSelect<TfmVertreterB>(nullptr, bsSelectCombo));
    if (b->ShowModalByKeySelect(QRect(edVertreter1->mapToGlobal(QPoint(0, 0)), edVertreter1->size())) != mrOk)
        return;
    const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    if (auto* v = dynamic_cast<TBaseVertreter*>(rec.get())) {
        edVertreter1->setText(QString::number(v->fCode));
        // Setting the text in code does not raise the edit's editingFinished signal, so the
        // look-up is called directly to fill in the ID and matchcode.
        vertreter1Verlassen();
    }
}

// Finds the address to offer as recipient, which exists only if the range names a single account.
// Returns null otherwise, and the print then goes ahead without a recipient.
std::unique_ptr<TAdresse> TfmBuchhaltungAuswertung::opEmpfaenger()
{
    const QString von = text(edOPVonKto);
    // Both ends must name the same account, ignoring case: "K100" to "k100" qualifies, while
    // "K100" to "K200" or an empty start does not.
    if (von.isEmpty() || von.compare(text(edOPBisKto), Qt::CaseInsensitive) != 0)
        return nullptr;
    const bool kunden = Kontoart(InternalMode) == 0;
    const TKontoart art = kunden ? kaKundenkonto : kaLieferantenkonto;
    int32_t adresseID = 0;
    if (rbOPnachMatchcode->isChecked()) {
        // Every account of the kind whose address has the matchcode; only one names a recipient.
        int konten = 0;
        TAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyMatchcode(von, 0);
        // The walk stops at the first address with a different matchcode, so several addresses
        // sharing one are all looked at.
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.LMatchcode().trimmed().compare(von, Qt::CaseInsensitive) == 0;
             a.GetPB()->Next()) {
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            kunden ? k.SetKeyRKunde(a.fID) : k.SetKeyRLieferant(a.fID);
            // The accounts of an address are checked for their kind, as the key alone selects by
            // address.
            for (RecFirstOfKey(&k); k.GetPB()->status() == 0; k.GetPB()->Next())
                if (k.LKontoart_Nr() == art) {
                    // Accounts are counted, not addresses: one address with two matching accounts
                    // gives 2 and so no recipient.
                    ++konten;
                    adresseID = a.fID;
                }
        }
        if (konten != 1)
            return nullptr;
    } else {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(art, von);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            return nullptr;
        // The account holds separate links for its customer and its vendor address; the list's
        // kind decides which one applies.
        adresseID = kunden ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID;
    }
    auto empfaenger = std::make_unique<TAdresse>();
    // An address that cannot be read also gives null rather than an empty record.
    return LiesID(*empfaenger, adresseID) ? std::move(empfaenger) : nullptr;
}

// Entry point for the run windows: opens the evaluations window on a list with a given run and
// waits until it is closed.
void TfmBuchhaltungAuswertung::ZVListeZeigen(int32_t laufID, int16_t listenId, QWidget* owner, int32_t formularCode)
{
    auto* f = TFormBase::CreateForm<TfmBuchhaltungAuswertung>(owner);
    // Must be set before the mode, because zvSetMode picks the run to show from this field.
    f->fChangeToZV = laufID;
    f->SetMode(listenId);
    // A form code of 0 leaves the form as the mode has set it. Another code is applied after
    // SetMode, so that the mode's set-up does not replace it.
    if (formularCode != 0)
        f->InitFormularVorschlag(formularCode);
    f->SetTopLeftCenteredToMainForm();
    f->ShowModal();
}
