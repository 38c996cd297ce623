// Booking documents of the workflow server in the booking dialog: a document becomes the
// voucher's fields (date, number, type, accounts, amount and cost fixing), the server learns
// whether it was booked, skipped or its batch stopped; and document files dropped on the dialog
// become the voucher's document in the light archive.

#include "app/booking/dialog/FBuchenD.h"
#include "base/values/SysFormat.h"
#include "app/booking/dialog/BelegVorschau.h"

#include "app/booking/ZFlowUtils.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/services/QxrLib.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "base/forms/Application.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString wfDatumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

QString wfProzentText(Currency p) { return SatzText(p, 4); }

// The account of the number, none when no account has it.
bool wfKontoVorhanden(const QString& nummer)
{
    if (nummer.trimmed().isEmpty())
        return false;
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    // Looked up trimmed and in capitals, the form in which the caller then writes the number into
    // the field. Status 0 means found; a blank number never reaches the table.
    k.SetKeyKtonr(nummer.trimmed().toUpper());
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

} // namespace

void TfmBuchenD::SetExtVorlage(std::unique_ptr<TZFlowBuchung> vorlage) { FExtVorlage = std::move(vorlage); }

void TfmBuchenD::ExtVorlageUebernehmen()
{
    if (!FExtVorlage)
        return;
    // The move empties FExtVorlage, so a second call finds nothing. CloseAfterOK is set only when
    // the call came back without an error.
    DoJSONWorkFlow(jwfForBooking, std::move(FExtVorlage));
    CloseAfterOK = true;
    if (QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr)
        move(haupt->geometry().center() - rect().center());
}

// Moves the document in work through its states. jwfForBooking fetches or takes a document and
// fills the voucher, and needs the mode jwfNothing; jwfBook, jwfSkip and jwfStop report the end of
// that document and set the mode back. With nothing in work they send nothing. The caller sees the
// result in FVorlage, which stays empty when the batch has no more documents.
void TfmBuchenD::DoJSONWorkFlow(TJSONWorkFlowMode mode, std::unique_ptr<TZFlowBuchung> buchung)
{
    const bool inArbeit = FVorlage && currJSONWorkFlowMode == jwfForBooking;
    const QString barcode = inArbeit ? FVorlage->GetBarcode() : QString();
    TZFlowUtils& wf = GlbZFlowUtils();
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    wf.SetCurrentUser(benutzer ? benutzer->LWorkflow_User().trimmed() : QString());
    wf.SetCurrentPasswort(benutzer ? benutzer->LWorkflow_Password().trimmed() : QString());
    wf.SetCurrentMandant(FibuInfo && FibuInfo->Mandant() ? QString::number(FibuInfo->Mandant()->fCode) : QString());
    // A refused command is shown but not thrown, so the cases below still set the mode back and
    // the next document can be fetched.
    auto senden = [&wf](TZFlowUtilsCMD cmd, const QString& argument) {
        if (!wf.Book(cmd, argument))
            wf.ShowLastError();
    };
    switch (mode) {
    case jwfNothing:
    case jwfForBooking:
        break;
    case jwfBook:
        // A booked document is reported to the server with the external UID of the voucher header,
        // while skip and stop name the barcode.
        if (inArbeit) {
            if (glbVOZeraMgr().Aktiv())
                glbVOZeraMgr().DeleteJSON();
            else
                senden(TZFlowUtilsCMD::wcBookBook, fHeader ? fHeader->LExterneUID().trimmed() : QString());
        }
        currJSONWorkFlowMode = jwfNothing;
        return;
    case jwfSkip:
        // A document of the light archive's folders stays there; no server knows it.
        if (inArbeit && !glbVOZeraMgr().Aktiv())
            senden(TZFlowUtilsCMD::wcBookSkip, barcode);
        currJSONWorkFlowMode = jwfNothing;
        return;
    case jwfStop:
        if (inArbeit) {
            if (!glbVOZeraMgr().Aktiv())
                senden(TZFlowUtilsCMD::wcBookStop, barcode);
            else
                glbVOZeraMgr().CurrJSONFreigeben();
            currJSONWorkFlowMode = jwfNothing;
        }
        return;
    }
    if (mode != jwfForBooking)
        return;
    // The document before must have been booked, skipped or stopped; otherwise it would be
    // overwritten without the server hearing of it.
    if (currJSONWorkFlowMode != jwfNothing)
        throw Exception(QStringLiteral("Assertion fehlgeschlagen (FBuchenD)"));
    // A document skipped or stopped before is no longer in work.
    FVorlage.reset();
    // text first tells only whether there is a document: the star stands for one passed in, which
    // is not parsed. Empty text ends the call with FVorlage empty, the sign for the caller that
    // the batch is done.
    QString text;
    if (glbVOZeraMgr().Aktiv())
        text = glbVOZeraMgr().NextJSON(baStapelbuchenBelegarten);
    else if (buchung)
        text = QStringLiteral("*");
    else {
        senden(TZFlowUtilsCMD::wcBookforBooking, baStapelbuchenBelegarten);
        text = wf.CurrentResult();
    }
    if (text.trimmed().isEmpty())
        return;
    std::unique_ptr<TZFlowBuchung> vorlage = std::move(buchung);
    if (!vorlage) {
        vorlage = std::make_unique<TZFlowBuchung>();
        vorlage->LoadFromString(text);
    }
    vorlage->SetKoartAusSachkontoErlaubt(true);

    // A document of another fiscal year switches the year first; without one nothing is taken.
    const TDateTime datum = vorlage->GetBelegdatum();
    // Both ends belong to the year: with 01.01. to 31.12. a document of 31.12. stays, one of the
    // next day switches.
    if (AktBuchungsJahr && (datum > AktBuchungsJahr->LBis_Datum() || datum < AktBuchungsJahr->LVon_Datum())) {
        WorkFlowChangeBJ = true;
        const auto zurueck = qScopeGuard([this] { WorkFlowChangeBJ = false; });
        auto jahr = TBuchungsjahr::CreateByDate(datum);
        if (!jahr)
            throw Exception(QStringLiteral("Buchungsjahr für ") + wfDatumText(datum) + QStringLiteral(" existiert nicht!"));
        TfmMainFibu* haupt = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!haupt)
                haupt = qobject_cast<TfmMainFibu*>(w);
        if (haupt)
            haupt->ChangeBJTo(jahr->fID);
        // Checked by the ID afterwards, as there may be no main window or the switch may not have
        // happened. Filling the voucher now would put it into the wrong year.
        if (!AktBuchungsJahr || int32_t(AktBuchungsJahr->fID) != int32_t(jahr->fID))
            throw Exception(QStringLiteral("Buchungsjahr konnte nicht gewechselt werden!"));
        QxrLib::InfoMeldung(QStringLiteral("Achtung: Das Buchungsjahr wurde gewechselt!"));
    }
    // Taken over only now, so an error up to here leaves FVorlage empty. From here on the catch
    // block empties it again.
    FVorlage = std::move(vorlage);
    try {
        TZFlowBuchung& v = *FVorlage;
        if (!v.FBelegart.isEmpty()) {
            edBelegart->setText(v.FBelegart);
            edBelegartExit();
        }
        // Cost fixing the document asks for; "-" empties a field.
        if ((!v.FpcFixiert.isEmpty() || !v.FkstFixiert.isEmpty())
            && (v.FpcFixiert != QStringLiteral("-") || v.FkstFixiert != QStringLiteral("-") || miKstKtrFixieren->isChecked())) {
            // When both values are a dash this is reached only with fixing already on; with fixing
            // off there would be nothing to empty.
            if (!miKstKtrFixieren->isChecked()) {
                miKstKtrFixieren->setChecked(true);
                miKstKtrFixierenClick();
            }
            // Tells nbStapelbuchenClick to switch the fixing off again before the next batch.
            kstFixTemporaer = true;
            edProfitXChg->setText(v.FpcFixiert);
            edKoreXChgExit(edProfitXChg);
            edKstXChg->setText(v.FkstFixiert);
            edKoreXChgExit(edKstXChg);
        }
        edBelegdatum->setText(wfDatumText(v.GetBelegdatum()));
        edBelegdatumExit();
        EnterTextBNR = edBelegnummer->text();
        edBelegnummer->setText(v.GetBelegnummer());

        QLineEdit* person = v.FSoll ? edSoll : edHaben;
        QLineEdit* sach = v.FSoll ? edHaben : edSoll;
        auto kontoSetzen = [this](QLineEdit* feld, const QString& nummer) {
            edKontoEnter(feld);
            feld->setText(nummer);
            edKontoExit(feld);
        };
        // Both sides are emptied first, so that no account of the voucher before remains beside
        // the new document.
        kontoSetzen(person, QString());
        kontoSetzen(sach, QString());
        // A vendor number the client does not know leaves the personal side empty.
        if (wfKontoVorhanden(v.GetLieferantNummer()))
            kontoSetzen(person, v.GetLieferantNummer().trimmed().toUpper());
        if (edExtBelegnummer->isVisibleTo(this)) {
            fSetzt = true;
            edExtBelegnummer->setText(v.GetBarcode());
            fSetzt = false;
        }
        if (edBelegart->text().trimmed().isEmpty()) {
            // Without a type in the field the batch's type is used, then the first two characters
            // of the barcode: AB1234 gives AB.
            edBelegart->setText(!baStapelbuchenOrigBelegarten.isEmpty() ? baStapelbuchenOrigBelegarten : v.GetBarcode().left(2));
            edBelegartExit();
        }

        int faktor = 1;
        // One line is booked directly, with its account and text. Several lines become a split,
        // with the text of the first; none leaves the text empty.
        if (v.GetZeilen() == 1) {
            NaechsteVorlageZeile(faktor);
        } else if (v.GetZeilen() == 0) {
            edText->clear();
        } else {
            const TZFlowZeileItem* erste = v.Zeile(0);
            edText->setText(v.FkeinBuchungstext || !erste ? QString() : erste->GetBuchungstext());
            SplitUmschalten(sach, sach);
        }
        // Depends on the lines handled above, since they may have filled the account. With an
        // account the document's own amount and its net mark count; without one the amount goes in
        // as gross.
        if (!sach->text().trimmed().isEmpty())
            SetVorlageBetrag(v.GetNettoBetrag(), v.GetBetrag() * faktor);
        else
            SetVorlageBetrag(false, v.GetBruttoBetragFuerSplit() * faktor);
        // A split takes its accounts line by line.
        if (v.GetHatSachkonto() && NoSplit())
            kontoSetzen(sach, v.GetSachkonto().trimmed().toUpper());
        // Comes last, because it can replace the barcode written above with the number of the file
        // waiting in the light archive.
        if (!v.FBarcodeFile.isEmpty())
            BelegDateiUebernehmen(v.FBarcodeFile);
    } catch (...) {
        FVorlage.reset();
        throw;
    }
    if (CanFocus(edBelegdatum))
        SetActiveControl(edBelegdatum);
    // Set last: an error before leaves jwfNothing, so the next fetch is not refused because of a
    // half-filled voucher.
    currJSONWorkFlowMode = jwfForBooking;
}

// Puts the next line of the document into the G/L side. NaechsteZeile moves the document on, so
// each call uses up one line; after the last one the account is emptied and text and amount stay.
void TfmBuchenD::NaechsteVorlageZeile(int& faktor)
{
    if (!FVorlage)
        return;
    const TZFlowZeileItem* item = FVorlage->NaechsteZeile();
    QLineEdit* sach = FVorlage->FSoll ? edHaben : edSoll;
    edKontoEnter(sach);
    sach->setText(item ? item->GetSachkonto_Ktonr().trimmed().toUpper() : QString());
    edKontoExit(sach);
    if (!item)
        return;
    if (!item->GetBuchungstext().isEmpty())
        edText->setText(item->GetBuchungstext());
    faktor = 1;
    // Only an open split gets its amount here; for a one-line document DoJSONWorkFlow sets it
    // after this call.
    if (FSplitEroeffnet) {
        SetVorlageBetrag(item->FNettoBetrag, item->GetBetrag() * faktor);
        if ((CloseAfterOK || sach->text().trimmed().isEmpty()) && CanFocus(sach))
            SetActiveControl(sach);
    }
}

// Writes currency, tax rate and amount of the document into the inputs. The order matters: the tax
// rate must be in its field before UstSatz is read, and UstSatz before a net amount is turned into
// gross.
void TfmBuchenD::SetVorlageBetrag(bool netto, Currency betrag)
{
    if (!FVorlage)
        return;
    // The document's amount, not the split's rest, stands in the inputs.
    isSplitRest = false;
    const TWaehrung* satz = FVorlage->GetWaehrung();
    const auto waehrung = satz ? TMandantInlandDatenbank::Waehrung(satz->fID) : std::nullopt;
    FremdwaehrungSetzen(waehrung ? &*waehrung : nullptr);
    adjEingabeFelder(true);
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), true);
    KursAktualisieren(false, true);
    // Both inputs first get the same amount; for a net document the gross one is then replaced
    // below.
    BetragSetzen(beBrutto, betrag);
    BetragSetzen(beNetto, betrag);
    const TZFlowZeileItem* zeile = FVorlage->AktuelleZeile();
    // A rate of -1 means that the line names none, and the rate in the field stays. Nor is one
    // written for a line without an account or while the field is hidden or locked.
    if (zeile && !zeile->GetSachkonto_Ktonr().isEmpty() && edMwstP->isVisibleTo(this) && edMwstP->isEnabled()
        && (FSplitEroeffnet || NoSplit()) && zeile->FMwst_Prozent != Currency(-1))
        edMwstP->setText(wfProzentText(zeile->FMwst_Prozent));
    UstSatz = MwstProzent();
    if (netto) {
        // Gross from net: 200.00 at 19 percent is 200 * 119 / 100 = 238.00.
        BetragSetzen(beBrutto, Currency::FromDouble(betrag.ToDouble() * (100.0 + UstSatz.ToDouble()) / 100.0));
        SetEingabeart(eaNetto);
    } else {
        // A gross amount stands as gross, also in an open split or under net-entry accounts: the
        // dialog derives its net, so the lines add up to the document.
        SetEingabeart(eaBrutto);
    }
    edMwstPChange();
    adjEingabeFelder(false);
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), true);
    KursAktualisieren(false, false);
}

// ---------------------------------------------------------------- dropped document files

void TfmBuchenD::BelegDateiUebernehmen(const QString& datei, const QByteArray& daten)
{
    Application().Guard(this, [&] {
        // A document dropped without the light archive offers to switch it on.
        if (glbVOZeraMgr().FrageAktivieren())
            ArchivLiteAktiviert();
        if (!glbVOZeraMgr().Aktiv())
            return;
        // QTemporaryDir deletes its folder when it is destroyed. A file written there from dropped
        // contents must therefore last until AddFileTOTMP has run; only then is ordner released.
        std::unique_ptr<QTemporaryDir> ordner;
        const QString pfad = VOZeraAbgelegteDatei(datei, daten, ordner);
        if (!fVOZeraHLP)
            fVOZeraHLP = std::make_unique<TVOZeraMgrFileHLP>(glbVOZeraMgr());
        fVOZeraHLP->AddFileTOTMP(pfad);
        ordner.reset();
        fSetzt = true;
        edExtBelegnummer->setText(fVOZeraHLP->CurrExtUIDNr);
        fSetzt = false;
        fVOZeraHLP->ShowBeleg(edExtBelegnummer->text().trimmed(), false);
    });
}

// Gives the number to store with the voucher. Usually that is the field's text; only when the
// field still holds the placeholder of a waiting file is the file archived first and the number it
// then has returned.
QString TfmBuchenD::ExtBelegnummerZumSpeichern()
{
    const QString nummer = edExtBelegnummer->text().trimmed();
    // Both comparisons must hold, ignoring case: a number typed over the placeholder, or a
    // placeholder this dialog's helper does not hold, is stored as it stands.
    if (!fVOZeraHLP || nummer.compare(TVOZeraMgr::EBELEG, Qt::CaseInsensitive) != 0
        || nummer.compare(fVOZeraHLP->CurrExtUIDNr, Qt::CaseInsensitive) != 0)
        return nummer;
    // The document waiting for this voucher is archived with it.
    fVOZeraHLP->AddTmpToVOZera(fBelegart ? fBelegart->LBezeichnung().trimmed() : QString(), TDateTime::FromDate(BelegDatum()));
    fLiteGezaehlt = fVOZeraHLP->CurrExtUIDNr;
    fSetzt = true;
    edExtBelegnummer->setText(fVOZeraHLP->CurrExtUIDNr);
    fSetzt = false;
    return fVOZeraHLP->CurrExtUIDNr;
}

void TfmBuchenD::StapelNaechsterWorkflowBeleg()
{
    if (FSplitEroeffnet || IstKorrektur())
        throw Exception(QStringLiteral("Korrektur bzw. Splitt zuerst beenden!"));
    if (!NoSplit())
        SplitUmschalten(nullptr, edSoll);
    if (!baStapelbuchenOrigBelegarten.isEmpty()) {
        edBelegart->setText(baStapelbuchenOrigBelegarten);
        edBelegartExit();
    }
    DoJSONWorkFlow(jwfForBooking);
    if (FVorlage) {
        if (glbBelegArchivAktiv) {
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigenByURL"), {FVorlage->FbrowserURL});
            ShowBelegPreview();
            // Must be set before the page is loaded: BeforeNavigate closes the preview for every
            // address other than BaseUrl.
            BaseUrl = GlbZFlowUtils().ZFlowServerURI() + FVorlage->FdisplayURL;
            // A page nobody sees is not fetched.
            if (pnlBelegPreview->isVisible())
                BelegPreviewLaden(BaseUrl);
            WarteAufBelegAnzeige();
        }
    } else if (baStapelbuchenAktiv) {
        QxrLib::InfoMeldung(QStringLiteral("Es befinden sich keine Belege mehr in diesem Stapel!"));
        acStapelbuchen->setChecked(false);
        SetStapelbuchen(false, true);
    }
    // A fixed debit side is passed: the entry goes on at the credit side.
    const bool sollFixiert = edSoll->palette().color(QPalette::Base) == QColor(160, 160, 160);
    if (sollFixiert && CanFocus(edHaben))
        SetActiveControl(edHaben);
    else if (CanFocus(edSoll))
        SetActiveControl(edSoll);
}

namespace {

// Files dropped on the dialog while the document archive is off: a file of the file system by its
// path, contents without a file of their own with the name they came with.
class BuchenDDateiAblage : public QObject {
public:
    BuchenDDateiAblage(TfmBuchenD* dialog) : QObject(dialog), fDialog(dialog) { }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != fDialog)
            return false;
        if (e->type() == QEvent::Resize)
            fDialog->AdjustBelegPreview();
        // Qt sends the drop only after the drag was accepted here. Both drag events derive from
        // QDropEvent, which makes the cast valid.
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* d = static_cast<QDropEvent*>(e);
            if (glbBelegArchivAktiv || !d->mimeData()->hasUrls())
                return false;
            d->acceptProposedAction();
            return true;
        }
        if (e->type() != QEvent::Drop)
            return false;
        auto* d = static_cast<QDropEvent*>(e);
        if (glbBelegArchivAktiv || !d->mimeData()->hasUrls())
            return false;
        d->acceptProposedAction();
        for (const QUrl& url : d->mimeData()->urls()) {
            if (url.isLocalFile())
                fDialog->BelegDateiUebernehmen(url.toLocalFile());
            else
                fDialog->BelegDateiUebernehmen(url.fileName(), d->mimeData()->data(QStringLiteral("application/octet-stream")));
        }
        return true;
    }

private:
    TfmBuchenD* fDialog;
};

} // namespace

void TfmBuchenD::WorkflowEinrichten()
{
    setAcceptDrops(true);
    installEventFilter(new BuchenDDateiAblage(this));
    VorschauEinrichten();
}

// ---------------------------------------------------------------- the project of the line's items

TfmBuchenD::TProjektAuswahl& TfmBuchenD::ProjektAuswahl()
{
    // One selection function for the whole program, set through the returned reference. While it
    // is empty ProjektWaehlen asks for nothing.
    static TProjektAuswahl auswahl;
    return auswahl;
}

QString TfmBuchenD::ProjektNummer(int32_t kontoID) const
{
    return fProjekt && fProjekt->fKonto_ID == kontoID ? fProjekt->LNummer() : QString();
}

void TfmBuchenD::ProjektWaehlen()
{
    // Taken out first, so a voucher where no side qualifies any more ends without a project. The
    // old one serves only as a default below, and only for the same account.
    std::unique_ptr<TBaseProjekt> vorher = std::move(fProjekt);
    for (QLineEdit* ed : {edSoll, edHaben}) {
        if (!SeiteNimmtTeil(ed) || !fBelegart
            || (fBelegart->LOP_Bearbeitung_Nr() != opBildung && fBelegart->LOP_Bearbeitung_Nr() != opErweiterung))
            continue;
        auto k = KontoZu(ed);
        // Asked are personal accounts with open items and project management, and just for types
        // that create or extend open items.
        if (!k || k->LKontoart_Nr() == kaSachkonto || !k->LmitOP() || !OPMitProjektverwaltung(*k) || !ProjektAuswahl())
            continue;
        const TBaseProjekt* vorgabe = vorher && vorher->fKonto_ID == k->fID ? vorher.get() : nullptr;
        std::unique_ptr<TBaseProjekt> gewaehlt;
        if (!ProjektAuswahl()(*k, vorgabe, gewaehlt))
            throw Exception(QStringLiteral("Abbruch bei Projektnummer-Eingabe!"));
        fProjekt = std::move(gewaehlt);
    }
}

// ---------------------------------------------------------------- the document preview

void TfmBuchenD::VorschauEinrichten()
{
    // In no layout of the dialog: AdjustBelegPreview lays the panel over the journal list.
    pnlBelegPreview = new QWidget(this);
    pnlBelegPreview->setObjectName(QStringLiteral("pnlBelegPreview"));
    pnlBelegPreview->setAutoFillBackground(true);
    auto* spalte = new QVBoxLayout(pnlBelegPreview);
    spalte->setContentsMargins(2, 2, 2, 2);
    btnClosePreview = new QPushButton(QStringLiteral("X"), pnlBelegPreview);
    btnClosePreview->setObjectName(QStringLiteral("btnClosePreview"));
    btnClosePreview->setToolTip(QStringLiteral("Belegvorschau schließen"));
    btnClosePreview->setAutoDefault(false);
    // A click on the button leaves the focus in the entry field, so no exit handling runs; without
    // autoDefault, Enter does not press it either.
    btnClosePreview->setFocusPolicy(Qt::NoFocus);
    spalte->addWidget(btnClosePreview, 0, Qt::AlignRight);
    wbPreview = new TBelegVorschauBrowser(pnlBelegPreview);
    wbPreview->setObjectName(QStringLiteral("wbPreview"));
    spalte->addWidget(wbPreview, 1);
    pnlWait = new QLabel(QStringLiteral("Daten werden angefordert..."), pnlBelegPreview);
    pnlWait->setObjectName(QStringLiteral("pnlWait"));
    pnlWait->setAlignment(Qt::AlignCenter);
    pnlWait->setAutoFillBackground(true);
    pnlWait->hide();
    pnlBelegPreview->hide();
    ConnectGuarded(btnClosePreview, &QPushButton::clicked, [this] { HideBelegPreview(); });
    auto warten = [this](bool an) {
        pnlWait->setGeometry(wbPreview->geometry());
        pnlWait->setVisible(an);
        if (an)
            pnlWait->raise();
    };
    // The preview shows exactly one page: any other address closes it.
    wbPreview->BeforeNavigate = [this](const QString& url) {
        if (url == BaseUrl)
            return true;
        HideBelegPreview();
        return false;
    };
    wbPreview->NavigateComplete = [this] { ShowBelegPreview(); };
    wbPreview->DownloadBegin = [warten] { warten(true); };
    wbPreview->DownloadComplete = [warten] { warten(false); };
    wbPreview->DocumentComplete = [warten] { warten(false); };
    wbPreview->TitleChange = [this](const QString& titel) {
        // The page reports a missing document through its title, and the number field turns
        // magenta; other titles bring back the usual hint.
        if (titel == QStringLiteral("notfound")) {
            QPalette p = edExtBelegnummer->palette();
            p.setColor(QPalette::Base, QColor(Qt::magenta));
            edExtBelegnummer->setPalette(p);
        } else {
            UpdateExtBelegnummerHint(fBelegart.get());
        }
        if (titel == QStringLiteral("Archivista"))
            HideBelegPreview();
    };

    miBelegvorschauanzeigen = pmOptions->addAction(QStringLiteral("Belegvorschau anzeigen"));
    miBelegvorschauanzeigen->setObjectName(QStringLiteral("miBelegvorschauanzeigen"));
    miBelegvorschauanzeigen->setCheckable(true);
    miBelegvorschauanzeigenWorklow = pmOptions->addAction(QStringLiteral("Belegvorschau anzeigen (Workflow)"));
    miBelegvorschauanzeigenWorklow->setObjectName(QStringLiteral("miBelegvorschauanzeigenWorklow"));
    miBelegvorschauanzeigenWorklow->setCheckable(true);
    miBelegvorschauanzeigenWorklow->setChecked(true);
    acStapelbuchenReShow = new QAction(QStringLiteral("Archiv-Info einblenden"), this);
    acStapelbuchenReShow->setObjectName(QStringLiteral("acStapelbuchenReShow"));
    acStapelbuchenReShow->setToolTip(QStringLiteral("Archiv-Info bzw. Beleg wieder einblenden"));
    acStapelbuchenReShow->setVisible(false);
    ConnectGuarded(acStapelbuchenReShow, &QAction::triggered, [this] {
        pnlBelegPreview->setVisible(VorschauGewuenscht());
        acStapelbuchenReShow->setEnabled(false);
    });
    VorschauOptionenAnpassen();
}

void TfmBuchenD::VorschauOptionenAnpassen()
{
    acStapelbuchenReShow->setVisible(glbBelegArchivAktiv);
    IGenericArchivInfo* info = glbBelegArchivAktiv ? IGenericBelegArchivInfo::ArchivInfo() : nullptr;
    // Both options appear only if the archive reports plugin function 5; with the archive off info
    // is null and they stay hidden.
    const bool vorschau = info && info->GetHasPluginFunction(5);
    miBelegvorschauanzeigen->setVisible(vorschau);
    miBelegvorschauanzeigenWorklow->setVisible(vorschau);
}

void TfmBuchenD::AdjustBelegPreview()
{
    if (!pnlBelegPreview)
        return;
    // The list's geometry counts from its parent and the panel's from the dialog: a list at (5,
    // 10) in a parent at (0, 200) puts the panel at (5, 210).
    pnlBelegPreview->setGeometry(lvJournal->geometry().translated(lvJournal->parentWidget()->mapTo(this, QPoint(0, 0))));
    pnlBelegPreview->raise();
    // Refreshed for the new size only in ready state 4, so a resize does not disturb a page in
    // another state.
    if (pnlBelegPreview->isVisible() && wbPreview->ReadyState() == 4)
        Application().Guard(this, [this] { wbPreview->Refresh(); });
}

bool TfmBuchenD::VorschauGewuenscht() const
{
    // The general option counts for each document, the workflow option only in a workflow batch;
    // with the archive off neither does.
    return glbBelegArchivAktiv
        && (miBelegvorschauanzeigen->isChecked() || (miBelegvorschauanzeigenWorklow->isChecked() && baStapelbuchenWorkflow));
}

void TfmBuchenD::ShowBelegPreview()
{
    pnlBelegPreview->setVisible(VorschauGewuenscht());
    acStapelbuchenReShow->setEnabled(false);
    // NavigateComplete calls this too, so the wait text stays until DownloadComplete or
    // DocumentComplete takes it away.
    pnlWait->setVisible(true);
    pnlWait->raise();
}

void TfmBuchenD::HideBelegPreview()
{
    if (!pnlBelegPreview)
        return;
    pnlBelegPreview->hide();
    acStapelbuchenReShow->setEnabled(true);
    UpdateExtBelegnummerHint(fBelegart.get());
}

// Callers set BaseUrl to the same address first, else BeforeNavigate refuses the page.
void TfmBuchenD::BelegPreviewLaden(const QString& url)
{
    pnlWait->setVisible(true);
    pnlWait->raise();
    wbPreview->Navigate(url);
    AdjustBelegPreview();
}

void TfmBuchenD::ExtBelegnummerVorschau()
{
    const QString nummer = edExtBelegnummer->text().trimmed();
    // Without a number, or with no option that fits the present batch, an old page must not stay
    // beside the new entry.
    if (nummer.isEmpty()
        || !(miBelegvorschauanzeigen->isChecked() || (baStapelbuchenWorkflow && miBelegvorschauanzeigenWorklow->isChecked()))) {
        HideBelegPreview();
        return;
    }
    BaseUrl = glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegPreviewBuchenURLByBarcode"), {nummer}).toString();
    BelegPreviewLaden(BaseUrl);
}
