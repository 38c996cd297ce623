/*
 * Builds and runs the dialog for the company settings of a client, whose pages mix edits bound to
 * the TFirma record with controls that are filled and read by hand. Load shows the record first
 * and then the two settings rows kept in MandantDivEinstellung and MandantDivEinstellung2. On OK,
 * pruefen turns the typed codes into IDs and parks them in members, Validate copies these into the
 * record, and Save stores the record followed by the settings rows. DoOk then compares the stored
 * settings with the values remembered while loading and starts the follow-up work a change calls
 * for. The small lookup functions at the top give none for an empty or unknown code, so their
 * callers test the pointer.
 */
#include "app/masterdata/FFirmaD.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FDatum.h"
#include "app/masterdata/FMandantVorbildAdresseD.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/LieferantAnlegen.h"
#include "app/masterdata/StammLesen.h"
#include "app/services/AfterTransaction.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlOPLog.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystemKl.h"
#include "platform/WaitIndicator.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/Validators.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QScopeGuard>

#include <functional>
#include <memory>

namespace {

// A credential the installation's key does not open reads empty here: the dialog must still open
// for an administrator to give it again.
QString firmaDGeheim(const std::function<QString()>& lesen, bool& unlesbar)
{
    // Reset before reading, so that a flag left by an earlier load does not outlive a read that
    // now succeeds.
    unlesbar = false;
    try {
        return lesen();
    } catch (const EGeheimnisUnlesbar&) {
        // An unreadable credential and an unset one both come back empty; this flag tells them
        // apart. einstellungenSchreiben uses it to leave the stored value alone until something
        // new is typed.
        unlesbar = true;
        return QString();
    }
}

// The nation whose code is text (blanks ignored); none for an empty or unknown code.
std::unique_ptr<TBaseNation> firmaDNation(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return nullptr;
    // The record object is cursor and result in one: the loop stops on the matching row and hands
    // over the same object, so the caller has its fields without a second read.
    auto n = std::make_unique<TBaseNation>();
    n->GetPB()->SetStatusFilter({9});
    // Walks the nations one by one until the status is no longer 0. Both sides are trimmed and
    // case is ignored, so " a " finds the nation with code "A".
    for (n->GetPB()->First(); n->GetPB()->status() == 0; n->GetPB()->Next())
        if (n->LCode().trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return n;
    return nullptr;
}

// The record found on the key setKey sets; none when there is none.
template <class R, class K>
std::unique_ptr<R> firmaDGet(K setKey)
{
    auto r = std::make_unique<R>();
    // The callback has to choose the key and fill in its value before Get, which reads by whatever
    // key is set at that moment.
    setKey(*r);
    r->GetPB()->SetStatusFilter({4});
    r->GetPB()->Get(5);
    // Any status other than 0 ends as none. The conditional builds a new pointer, so r must be
    // moved explicitly; a plain "return r" would move by itself, this form would not.
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

// The result may be none and is tested by each caller here. 0 is the ID this dialog stores where
// no record is chosen.
template <class R>
std::unique_ptr<R> firmaDID(int32_t id)
{
    return StammLiesID<R>(id);
}

std::unique_ptr<TBaseNation> firmaDNationID(int32_t id) { return firmaDID<TBaseNation>(id); }
std::unique_ptr<TBaseWaehrung> firmaDWaehrungID(int32_t id) { return firmaDID<TBaseWaehrung>(id); }

std::unique_ptr<TBaseSachkonto> firmaDSachkonto(const QString& nr)
{
    // Account numbers are looked up without outer blanks and in upper case, so " k100" and "K100"
    // lead to the same account. An empty text gives none without touching the database.
    const QString t = nr.trimmed().toUpper();
    return t.isEmpty() ? nullptr : firmaDGet<TBaseSachkonto>([&](TBaseSachkonto& r) { r.SetKeyKontonummer(t); });
}

std::unique_ptr<TBaseBelegart> firmaDBelegart(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    return t.isEmpty() ? nullptr : firmaDGet<TBaseBelegart>([&](TBaseBelegart& r) { r.SetKeyMatchcode(t); });
}

// The tax office is found by its nation code, which is also the text Load writes into the field,
// so a loaded value can be looked up again unchanged.
std::unique_ptr<TBaseHausfinanzamt> firmaDHausfinanzamt(const QString& code)
{
    const QString t = code.trimmed().toUpper();
    return t.isEmpty() ? nullptr : firmaDGet<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& r) { r.SetKeyNationCode(t); });
}

std::unique_ptr<TBaseProfitcenter> firmaDProfitcenter(const QString& code)
{
    const QString t = code.trimmed().toUpper();
    return t.isEmpty() ? nullptr : firmaDGet<TBaseProfitcenter>([&](TBaseProfitcenter& r) { r.SetKeyCode(t); });
}

// The user types the vendor's account number, but the company record keeps the vendor's address
// ID. Validate goes from one to the other through fAdresse_ID, and Load goes back through the
// address key.
std::unique_ptr<TBaseLieferant> firmaDLieferant(const QString& ktonr)
{
    const QString t = ktonr.trimmed().toUpper();
    return t.isEmpty() ? nullptr : firmaDGet<TBaseLieferant>([&](TBaseLieferant& r) { r.SetKeyKtonr(t); });
}

QString firmaDKtonr(int32_t sachkontoID)
{
    // An ID without an account becomes an empty text, so the field simply stays blank for 0.
    const auto s = firmaDID<TBaseSachkonto>(sachkontoID);
    return s ? s->LKtonr().trimmed() : QString();
}

// The years for the year choices, after an entry for none.
void firmaDJahre(QComboBox* box)
{
    // The ID of the year travels as item data and is what the dialog reads back; the index has no
    // meaning. The entry for none carries 0, the same value that is stored when no year is chosen.
    box->addItem(QStringLiteral("-"), 0);
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        box->addItem(bj.LBuchungsjahrVonBis(), bj.fID);
}

void firmaDJahrWaehlen(QComboBox* box, int32_t id)
{
    // findData gives -1 for a year that is not in the list; the box then falls back to index 0,
    // the entry for none.
    const int i = box->findData(id);
    box->setCurrentIndex(i < 0 ? 0 : i);
}

// The client's copy of a settings row, read again from the database.
void einstellungNeuLesen(TMandanteinstellungen& e)
{
    // Reads into the existing object instead of replacing it, so pointers to the client's copy
    // stay valid while unsaved changes in it are dropped.
    e.SetKey();
    e.GetPB()->SetStatusFilter({4});
    e.GetPB()->Get(5);
}

// Tested from left to right, so a missing system object or a missing user counts as no
// administrator and neither is dereferenced.
bool firmaDAdministrator() { return systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator; }

// The currency whose symbol is text; none when unknown.
std::unique_ptr<TBaseWaehrung> firmaDWaehrung(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return nullptr;
    // Works like firmaDNation, with the symbol in LBezeichnung as the code: "eur" and "EUR " both
    // find EUR.
    auto w = std::make_unique<TBaseWaehrung>();
    w->GetPB()->SetStatusFilter({9});
    for (w->GetPB()->First(); w->GetPB()->status() == 0; w->GetPB()->Next())
        if (w->LBezeichnung().trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

} // namespace

// Creates all pages in code. The helpers text, nation and haken add their rows to the layout that
// form points to at that moment, so the order of the statements is the order on screen, and
// resetting form sends the following rows to another page or group box. The widgets belong to
// their Qt parents and need no delete here.
TfmFirmaD::TfmFirmaD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmFirmaD"));
    setWindowTitle(QStringLiteral("Firmeneinstellungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFirma::StaticClass());

    auto* vl = new QVBoxLayout(pnClient);
    pcFirma = new QTabWidget(pnClient);
    pcFirma->setObjectName(QStringLiteral("pcFirma"));
    vl->addWidget(pcFirma);
    nbBelegarchiv = BelegarchivButton(this);
    vl->addWidget(nbBelegarchiv, 0, Qt::AlignLeft);
    auto seite = [&](const QString& caption) {
        auto* w = new QWidget(pcFirma);
        pcFirma->addTab(w, caption);
        return new QFormLayout(w);
    };
    // The helpers below capture form by reference and call form->parentWidget(), so a page has to
    // be assigned before the first of them runs.
    QFormLayout* form = nullptr;
    // With a field name the edit is bound to the TFirma record. With nullptr it is unbound: Load
    // or einstellungenAnzeigen fills it, and Validate or einstellungenSchreiben takes it back. The
    // pattern of the validator accepts either an empty text or one whose first character is not a
    // blank.
    auto text = [&](const char* field, const char* name, const QString& caption, int laenge) {
        auto* e = new TMkEdit(form->parentWidget());
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        if (field) {
            e->Data()->SetDataSource(dsDataSource);
            e->Data()->SetFieldName(QString::fromLatin1(field));
        }
        // Leading blanks would make the company's texts sort and print apart from what is seen.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S.*|")), e));
        // The buddy makes the letter after & in the caption jump to the edit. profitcenterSichtbar
        // also relies on it to recognise a caption label.
        auto* l = new QLabel(caption, form->parentWidget());
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    // A nation field: typed by its code or chosen in the nation list (F4), where a new client's
    // first nation can also be entered.
    auto nation = [&](const char* name, const QString& caption, void (TfmFirmaD::*verlassen)()) {
        // Nation edits are not bound to the record. The text is only a code, which pruefen
        // resolves to an ID, while the callbacks below tell the list what to open and at which key
        // to start.
        auto* e = new TMkSpeedEdit(form->parentWidget());
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(3);
        e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = NationVerweis().recClass; };
        e->onGetKey = [e](QObject*, int8_t& keyNo, TKeyBuffer& key) { NationVerweis().key(e->text().trimmed().toUpper(), keyNo, key); };
        e->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = NationVerweis().browse(); };
        // Leaving keeps a typed code as it stands (an unknown one names no nation); only F4 opens the list.
        e->OnExit = TNotifyEvent(this, this, [](QObject*) {});
        // This handler runs long after the constructor has returned, so e and verlassen are
        // captured by value; references to them would dangle.
        e->onSelect = TNotifyEvent(this, this, [this, e, verlassen](QObject*) {
            TApplication::Instance().Guard(this, [this, e, verlassen] {
                // A cancelled choice, or one that yields no record, leaves the typed code as it
                // is.
                if (!e->SelectRecord(srSelectCombo) || !e->SelectedRecord())
                    return;
                // setText raises neither an edit signal nor editingFinished. The dialog is
                // therefore marked as changed by hand and the leave handler is called directly, so
                // that a nation picked from the list has the same consequences as a typed one.
                e->setText(NationVerweis().code(e->SelectedRecord()).trimmed());
                SetDirtyData(true);
                (this->*verlassen)();
            });
        });
        auto* l = new QLabel(caption, form->parentWidget());
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    form = seite(QStringLiteral("Firmenstamm"));
    edName_1 = text("Name_1", "edName_1", QStringLiteral("&Name:"), 45);
    edName_2 = text("Name_2", "edName_2", QString(), 45);
    edName_3 = text("Name_3", "edName_3", QString(), 45);
    edStrasse = text("Strasse", "edStrasse", QStringLiteral("&Straße:"), 35);
    edNation = nation("edNation", QStringLiteral("N&ation:"), &TfmFirmaD::nationVerlassen);
    edPlz = text("Plz", "edPlz", QStringLiteral("&PLZ:"), 8);
    edOrt = text("Ort", "edOrt", QStringLiteral("&Ort:"), 35);
    edTelefon = text("Telefon", "edTelefon", QStringLiteral("&Telefon:"), 30);
    edFax = text("Fax", "edFax", QStringLiteral("&Fax:"), 30);
    edE_Mail = text("E_Mail", "edE_Mail", QStringLiteral("&E-Mail:"), 100);
    edDVR_Nummer = text("DVR_Nummer", "edDVR_Nummer", QStringLiteral("&DVR-Nummer:"), 15);
    edFirmenbuchgericht = text("Firmenbuchgericht", "edFirmenbuchgericht", QStringLiteral("Firmenbuch&gericht:"), 35);
    edFirmenbuchnummer = text("Firmenbuchnummer", "edFirmenbuchnummer", QStringLiteral("Firmenbuch&nummer:"), 20);
    edGerichtsstand = text("Gerichtsstand", "edGerichtsstand", QStringLiteral("Gerichts&stand:"), 35);
    edHomepage = text("Homepage", "edHomepage", QStringLiteral("&Homepage:"), 50);
    edDienstgebernummer = text("Dienstgebernummer", "edDienstgebernummer", QStringLiteral("Dienstgeber&nummer:"), 15);
    // Takes the place of the validator set by text(), because an edit has one validator at a time.
    // Digits and an empty text are accepted.
    edDienstgebernummer->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edDienstgebernummer));
    nbDienstgebernummerPruefen = new QPushButton(QStringLiteral("..."), form->parentWidget());
    nbDienstgebernummerPruefen->setObjectName(QStringLiteral("nbDienstgebernummerPruefen"));
    nbDienstgebernummerPruefen->setToolTip(QStringLiteral("Prüfung der Ust-UID Nummer bei UID-Büro"));
    form->addRow(QString(), nbDienstgebernummerPruefen);
    edHTBJLSE = text("HTBJLSE", "edHTBJLSE", QStringLiteral("ÖNACE  Haupttätigk.:"), 35);
    cbEinAus_Modus = new QCheckBox(QStringLiteral("Einnahmen-/Ausgabenrechnung"), form->parentWidget());
    cbEinAus_Modus->setObjectName(QStringLiteral("cbEinAus_Modus"));
    form->addRow(QString(), cbEinAus_Modus);

    form = seite(QStringLiteral("Währung"));
    edWaehrung_Primaer = text(nullptr, "edWaehrung_Primaer", QStringLiteral("&Inlandswährung:"), 3);
    lbWaehrung_Primaer = new QLabel(form->parentWidget());
    form->addRow(QString(), lbWaehrung_Primaer);
    lbWaehrung_Sekundaer = new QLabel(form->parentWidget());
    lbWaehrung_Sekundaer->setObjectName(QStringLiteral("lbWaehrung_Sekundaer"));
    form->addRow(QStringLiteral("Zweite Inlandswährung:"), lbWaehrung_Sekundaer);
    edInlandNation = nation("edInlandNation", QStringLiteral("Nation I&nland:"), &TfmFirmaD::inlandNationVerlassen);
    lbInlandNation = new QLabel(form->parentWidget());
    form->addRow(QString(), lbInlandNation);
    edHausfinanzamt = text(nullptr, "edHausfinanzamt", QStringLiteral("&Hausfinanzamt:"), 3);
    lbHausfinanzamt = new QLabel(form->parentWidget());
    form->addRow(QString(), lbHausfinanzamt);
    // The check boxes are not bound to the record. Each state has to be carried over by hand when
    // loading and when saving, so a new box needs a line in both directions.
    auto haken = [&](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, form->parentWidget());
        c->setObjectName(QString::fromLatin1(name));
        form->addRow(QString(), c);
        return c;
    };
    cbEUOSSVerwenden = haken("cbEUOSSVerwenden", QStringLiteral("EU-OSS verwenden"));
    gbEuro = new QGroupBox(QStringLiteral("Euroumstellung"), form->parentWidget());
    gbEuro->setObjectName(QStringLiteral("gbEuro"));
    form->addRow(gbEuro);
    {
        // form is switched to the layout of the group box, so that the helpers place rows and
        // parents there, and is switched back at the end. Without that, the next rows of the page
        // would land inside the box. The other group boxes below work the same way.
        QFormLayout* aussen = form;
        form = new QFormLayout(gbEuro);
        cbEuroUmstellung = haken("cbEuroUmstellung", QStringLiteral("Euroumstellung ab:"));
        edEuroUmstBuchungsjahr = new QComboBox(gbEuro);
        edEuroUmstBuchungsjahr->setObjectName(QStringLiteral("edEuroUmstBuchungsjahr"));
        // The list of years is read once, while the dialog is being built.
        firmaDJahre(edEuroUmstBuchungsjahr);
        form->addRow(QString(), edEuroUmstBuchungsjahr);
        cbCHFmitEURKore = haken("cbCHFmitEURKore", QStringLiteral("Kore in EURO"));
        cbNurNochEuroOP = haken("cbNurNochEuroOP", QStringLiteral("Alle OP's in Euro"));
        // For display only: einstellungenAnzeigen sets this box, but einstellungenSchreiben does
        // not write it back.
        cbNurNochEuroOP->setEnabled(false);
        cbDosSchnittstelle_IN_EURO = haken("cbDosSchnittstelle_IN_EURO", QStringLiteral("Inlandswährung in Dos-Schnittstelle = EURO"));
        nbOPsNachEuro = new QPushButton(QStringLiteral("OP's -> EURO"), gbEuro);
        nbOPsNachEuro->setObjectName(QStringLiteral("nbOPsNachEuro"));
        nbOPsNachEuroIntern = new QPushButton(QStringLiteral("(OP's -> EURO)"), gbEuro);
        nbOPsNachEuroIntern->setObjectName(QStringLiteral("nbOPsNachEuroIntern"));
        form->addRow(nbOPsNachEuro, nbOPsNachEuroIntern);
        form = aussen;
    }

    form = seite(QStringLiteral("Konto"));
    edEB_Konto = text(nullptr, "edEB_Konto", QStringLiteral("&EB-Konto:"), 12);
    edGuV_Konto = text(nullptr, "edGuV_Konto", QStringLiteral("&GuV-Konto:"), 12);
    edEuroDiv_Konto = text(nullptr, "edEuroDiv_Konto", QStringLiteral("E&uro-Differenzen:"), 12);
    {
        auto* klassen = new QGroupBox(QStringLiteral("Kontenklassen (angehakt: G.u.V., sonst Bilanz)"), form->parentWidget());
        auto* kl = new QHBoxLayout(klassen);
        // Index i is the account class from 0 to 9. Load and Validate use the same i to reach the
        // matching flag of the record.
        for (int i = 0; i < 10; ++i) {
            cbGuV_Bilanz[i] = new QCheckBox(QString::number(i), klassen);
            cbGuV_Bilanz[i]->setObjectName(QStringLiteral("cbGuV_Bilanz%1").arg(i));
            kl->addWidget(cbGuV_Bilanz[i]);
        }
        form->addRow(klassen);
    }
    gbAkonto = new QGroupBox(QStringLiteral("Rechnung für Akontozahlung:"), form->parentWidget());
    gbAkonto->setObjectName(QStringLiteral("gbAkonto"));
    form->addRow(gbAkonto);
    {
        QFormLayout* aussen = form;
        form = new QFormLayout(gbAkonto);
        cbAkontoRechUmbuchung = haken("cbAkontoRechUmbuchung", QStringLiteral("Automatische Umbuchung (Kunden)"));
        edAkontoRechUmbAufwKto = text(nullptr, "edAkontoRechUmbAufwKto", QStringLiteral("Aufwandskonto:"), 12);
        edAkontoRechUmbPassivKto = text(nullptr, "edAkontoRechUmbPassivKto", QStringLiteral("Passiv-Konto:"), 12);
        cbAkontoRechUmbuchungLief = haken("cbAkontoRechUmbuchungLief", QStringLiteral("Automatische Umbuchung (Lieferanten)"));
        edAkontoRechUmbErtrKto = text(nullptr, "edAkontoRechUmbErtrKto", QStringLiteral("Ertragskonto:"), 12);
        edAkontoRechUmbAktivKto = text(nullptr, "edAkontoRechUmbAktivKto", QStringLiteral("Aktiv-Konto:"), 12);
        form = aussen;
    }
    edGkkLieferant = text(nullptr, "edGkkLieferant", QStringLiteral("GKK-Lieferant:"), 12);
    edGkkBelegart = text(nullptr, "edGkkBelegart", QStringLiteral("GKK-Belegart:"), 20);
    nbGKKAutomatisch = new QPushButton(QStringLiteral("GKK automatisch anlegen"), form->parentWidget());
    nbGKKAutomatisch->setObjectName(QStringLiteral("nbGKKAutomatisch"));
    form->addRow(QString(), nbGKKAutomatisch);

    form = seite(QStringLiteral("Kore"));
    cbProfitcenterAktiv = haken("cbProfitcenterAktiv", QStringLiteral("Kostenrechnung mit Profitcenter"));
    edDefProfitcenter = text(nullptr, "edDefProfitcenter", QStringLiteral("Standard-Profitcenter:"), 10);
    lbDefProfitcenter = new QLabel(form->parentWidget());
    form->addRow(QString(), lbDefProfitcenter);
    // Gives the names cbKoreZusatzfeld1Aktiv to cbKoreZusatzfeld4Aktiv for i = 0 to 3. The pointer
    // from constData() belongs to a temporary that lives until the end of the whole statement, and
    // haken has copied the name by then.
    for (int i = 0; i < 4; ++i)
        cbKoreZusatzfeldAktiv[i] = haken(QStringLiteral("cbKoreZusatzfeld%1Aktiv").arg(i + 1).toLatin1().constData(),
                                         QStringLiteral("Kostenrechnung mit Zusatzfeld %1").arg(i + 1));
    cbKoreZusatzfeld1Pflicht = haken("cbKoreZusatzfeld1Pflicht", QStringLiteral("Zusatzfeld 1 Pflicht"));
    cbKoreZusatzfeld2Pflicht = haken("cbKoreZusatzfeld2Pflicht", QStringLiteral("Zusatzfeld 2 Pflicht"));
    cbKoreDirektUmbuchenAktiv = haken("cbKoreDirektUmbuchenAktiv", QStringLiteral("Direkt umbuchen"));
    cbKoreDirektUmbuchenPflicht = haken("cbKoreDirektUmbuchenPflicht", QStringLiteral("Direkt umbuchen Pflicht"));
    cbKoreMassnahmeIDAktiv = haken("cbKoreMassnahmeIDAktiv", QStringLiteral("Kostenrechnung mit Maßnahme-ID"));
    cbKoartIstSachkonto = haken("cbKoartIstSachkonto", QStringLiteral("Kostenart Code automatisch aus  Sachkonto Ktonr"));
    gbArchiv = new QGroupBox(QStringLiteral("Archiv"), form->parentWidget());
    gbArchiv->setObjectName(QStringLiteral("gbArchiv"));
    form->addRow(gbArchiv);
    {
        QFormLayout* aussen = form;
        form = new QFormLayout(gbArchiv);
        // The position in these lists is the index in edbaFilter, which einstellungenAnzeigen and
        // einstellungenSchreiben use as well: 0 master data, 1 allocation, 2 formula, 3 posting. A
        // change of order has to be made in all places.
        const char* const namen[4] = {"edbaFilterStammdatenBeleg", "edbaFilterKoreWaelzenBeleg", "edbaFilterKoreFormelBeleg",
                                      "edbaFilterKoreBuchungBeleg"};
        const char* const titel[4] = {"Stammdaten:", "Kore-Wälzen:", "Kore-Formel:", "Kore-Buchung:"};
        for (int i = 0; i < 4; ++i) {
            edbaFilter[i] = text(nullptr, namen[i], QString::fromUtf8(titel[i]), 30);
            // Lifts the ban on leading blanks that text() puts on each edit; outer blanks of a
            // filter are trimmed on writing instead.
            edbaFilter[i]->setValidator(nullptr);
        }
        form = aussen;
    }
    // Only where the document archive works do its filters mean anything.
    gbArchiv->setVisible(false);

    form = seite(QStringLiteral("Sonstiges"));
    cbAdresseIstKontoNummer = haken("cbAdresseIstKontoNummer", QStringLiteral("Adressnummer ist gleich Kontonummer"));
    cbExportFormat = new QComboBox(form->parentWidget());
    cbExportFormat->setObjectName(QStringLiteral("cbExportFormat"));
    // The position is what gets stored: einstellungenSchreiben casts the current index to
    // TVoziExportFormat. New entries belong at the end, and the order of these two must not
    // change.
    cbExportFormat->addItems({QStringLiteral("Synchronisation über Adressnummer"), QStringLiteral("Synchronisation über Kontonummer")});
    form->addRow(QStringLiteral("Stammdatenexport für Veltara Vozi:"), cbExportFormat);
    cbOPBLog = haken("cbOPBLog", QStringLiteral("alle OP-Änderungen mitprotokollieren"));
    edMandantPasswort = text(nullptr, "edMandantPasswort", QStringLiteral("Mandanten-Passwort:"), 20);
    edMandantPasswort->setEchoMode(QLineEdit::Password);
    cbTVB = haken("cbTVB", QStringLiteral("T&VB:"));
    gbKonsolidierung = new QGroupBox(QStringLiteral("Automatische Konsolidierung"), form->parentWidget());
    gbKonsolidierung->setObjectName(QStringLiteral("gbKonsolidierung"));
    form->addRow(gbKonsolidierung);
    {
        QFormLayout* aussen = form;
        form = new QFormLayout(gbKonsolidierung);
        // Both radio buttons have the group box as parent, which is what makes Qt treat them as
        // alternatives of one choice.
        rbTVBEmail = new QRadioButton(QStringLiteral("Als Email verschicken"), gbKonsolidierung);
        rbTVBEmail->setObjectName(QStringLiteral("rbTVBEmail"));
        rbTVBDatei = new QRadioButton(QStringLiteral("Datei speichern"), gbKonsolidierung);
        rbTVBDatei->setObjectName(QStringLiteral("rbTVBDatei"));
        form->addRow(rbTVBEmail, rbTVBDatei);
        edTVBAdresse = text(nullptr, "edTVBAdresse", QStringLiteral("Email-Adresse:"), 100);
        // Kept because tvbLayout changes the caption between an e-mail address and a file name.
        // The cast holds because text() added a QLabel for this row.
        lbTVBAdresse = static_cast<QLabel*>(form->labelForField(edTVBAdresse));
        edTVBVerbandsnummer = text(nullptr, "edTVBVerbandsnummer", QStringLiteral("Verbandsnummer:"), 100);
        form = aussen;
    }
    cbTVBBudget = haken("cbTVBBudget", QStringLiteral("Kst/Koart-Budget:"));
    edTVBBudgetBJ = new QComboBox(form->parentWidget());
    edTVBBudgetBJ->setObjectName(QStringLiteral("edTVBBudgetBJ"));
    firmaDJahre(edTVBBudgetBJ);
    form->addRow(QStringLiteral("ab"), edTVBBudgetBJ);
    cbTVBKoreSpezial = haken("cbTVBKoreSpezial", QStringLiteral("&Koart-Automatik"));
    lbTVBWarnung = new QLabel(QStringLiteral("ACHTUNG!!\nDas Budget der Sachkonten\nwird durch das Budget der\nKostenarten überschrieben!"),
                              form->parentWidget());
    lbTVBWarnung->setObjectName(QStringLiteral("lbTVBWarnung"));
    form->addRow(QString(), lbTVBWarnung);
    edPDFPasswort = text(nullptr, "edPDFPasswort", QStringLiteral("PDF-Passwort:"), 30);
    edPDFPasswort->setEchoMode(QLineEdit::Password);

    form = seite(QStringLiteral("OP-Ausgleich"));
    form->addRow(new QLabel(QStringLiteral("Nachträglicher OP-Ausgleich:"), form->parentWidget()));
    edOPZusBelegart = text(nullptr, "edOPZusBelegart", QStringLiteral("&Belegart:"), 20);
    lbOPZusBelegart = new QLabel(form->parentWidget());
    form->addRow(QString(), lbOPZusBelegart);
    edOPZusKonto = text(nullptr, "edOPZusKonto", QStringLiteral("&Konto:"), 12);
    lbOPZusKonto = new QLabel(form->parentWidget());
    form->addRow(QString(), lbOPZusKonto);

    // toggled is raised by setChecked as well, so the profit centre fields also follow when the
    // box is set by code.
    connect(cbProfitcenterAktiv, &QCheckBox::toggled, this, [this] { profitcenterSichtbar(); });
    // clicked comes from the user and not from setChecked, so filling the dialog does not start
    // the layout from here. einstellungenAnzeigen calls tvbLayout itself once all values are in
    // place.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {cbTVB, cbTVBBudget, rbTVBEmail, rbTVBDatei})
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (!fLoading)
                tvbLayout();
        });
    // The button for converting open items additionally needs an existing client; a new one has
    // nothing to convert yet.
    connect(cbEuroUmstellung, &QCheckBox::toggled, this, [this](bool an) {
        edEuroUmstBuchungsjahr->setEnabled(an);
        nbOPsNachEuro->setEnabled(an && !neuModus());
    });
    // With cash-basis accounting Validate sets fKoartIstSachkonto in any case, so the box offers
    // no choice and is locked.
    connect(cbEinAus_Modus, &QCheckBox::toggled, this, [this](bool an) { cbKoartIstSachkonto->setEnabled(!an); });
    ConnectGuarded(nbOPsNachEuro, &QPushButton::clicked, [this] { opsNachEuro(false); });
    ConnectGuarded(nbOPsNachEuroIntern, &QPushButton::clicked, [this] { opsNachEuro(true); });
    // Leaving any one of the four account fields transfers all four, as akontoKontenMerken does
    // not look at which one was left.
    for (TMkEdit* e : {edAkontoRechUmbAufwKto, edAkontoRechUmbPassivKto, edAkontoRechUmbErtrKto, edAkontoRechUmbAktivKto})
        connect(e, &QLineEdit::editingFinished, this, [this] { akontoKontenMerken(); });
    for (TMkEdit* e : {edGkkLieferant, edGkkBelegart})
        connect(e, &QLineEdit::editingFinished, this, [this] { gkkButton(); });
    ConnectGuarded(nbGKKAutomatisch, &QPushButton::clicked, [this] { nbGKKAutomatischClick(); });
    ConnectGuarded(nbDienstgebernummerPruefen, &QPushButton::clicked, [this] { nbDienstgebernummerPruefenClick(); });
    // The label shows the name behind the typed code; an unknown code empties it, which tells the
    // user at once that nothing was found.
    connect(edOPZusBelegart, &QLineEdit::editingFinished, this, [this] {
        const auto b = firmaDBelegart(edOPZusBelegart->text());
        lbOPZusBelegart->setText(b ? b->LBezeichnung().trimmed() : QString());
    });
    connect(edOPZusKonto, &QLineEdit::editingFinished, this, [this] {
        const auto k = firmaDSachkonto(edOPZusKonto->text());
        lbOPZusKonto->setText(k ? k->LBezeichnung().trimmed() : QString());
    });
    connect(edHausfinanzamt, &QLineEdit::editingFinished, this, [this] {
        const auto h = firmaDHausfinanzamt(edHausfinanzamt->text());
        lbHausfinanzamt->setText(h ? h->LNation_Code().trimmed() : QString());
    });

    // editingFinished can come twice for the same text, on Return and again when the focus leaves.
    // The handlers therefore compare with the text they last dealt with.
    connect(edNation, &QLineEdit::editingFinished, this, [this] { nationVerlassen(); });
    connect(edInlandNation, &QLineEdit::editingFinished, this, [this] { inlandNationVerlassen(); });
    connect(edWaehrung_Primaer, &QLineEdit::editingFinished, this, [this] { waehrungVerlassen(); });
    nbDelete->setEnabled(false);
    activeControls->activeAtNew = edName_1;
    activeControls->activeAtChange = edName_1;
}

TfmFirmaD::~TfmFirmaD() = default;

// The cast relies on SetRecClass in the constructor, which makes the data source hold a TFirma.
TFirma* TfmFirmaD::Firma() const { return static_cast<TFirma*>(dsDataSource->GetDataRec()); }

// The inherited Load has to come first, as everything after it reads the record.
// einstellungenAnzeigen and anzeigen come last because they build on the edits, the enabled states
// and fWaehrungSek set before.
void TfmFirmaD::Load()
{
    TFormCustomDetail::Load();
    TFirma* f = Firma();
    // A new client has no stored company record yet, so the ID starts at 0; Save sets it again
    // just before storing.
    if (neuModus())
        f->fID = 0;
    // The second home currency has no edit, just a label. Its ID lives in this member, may be
    // changed by waehrungVerlassen and pruefen, and goes back to the record in Validate.
    fWaehrungSek = f->fWaehrung_Sek_ID;
    const auto n = firmaDNationID(f->fNation_ID);
    // If the stored ID no longer names a nation, the code kept as text in the record is shown
    // instead of an empty field.
    edNation->setText(n ? n->LCode().trimmed() : f->LNation_Code().trimmed());
    const auto in = firmaDNationID(f->fInlandNation_ID);
    edInlandNation->setText(in ? in->LCode().trimmed() : QString());
    const auto w = firmaDWaehrungID(f->fWaehrung_Pri_ID);
    edWaehrung_Primaer->setText(w ? w->LBezeichnung().trimmed() : QString());
    cbEinAus_Modus->setChecked(f->fEinAus_Modus);
    // The kind of bookkeeping is chosen once, when the client is set up.
    cbEinAus_Modus->setEnabled(neuModus());
    // A stored home currency is never exchanged here: every amount of the books is kept in it.
    edWaehrung_Primaer->setEnabled(neuModus());
    // Remembering both texts keeps a mere walk through the fields from counting as a change, which
    // would otherwise start the proposals for nation and currency.
    fNationAlt = edNation->text();
    fInlandNationAlt = edInlandNation->text();
    edEB_Konto->setText(firmaDKtonr(f->fEB_Konto_ID));
    edGuV_Konto->setText(firmaDKtonr(f->fGuV_Konto_ID));
    edEuroDiv_Konto->setText(firmaDKtonr(f->fEuroDiv_Konto_ID));
    // A new record without an opening-balance account gets the usual split: classes 4 to 8 ticked
    // as profit and loss, 0 to 3 and 9 left as balance sheet. Otherwise the stored flags are
    // shown. Indexing from fGuV_Bilanz0 needs the ten flags to be declared directly one after
    // another, in the order 0 to 9.
    const bool klassenNeu = neuModus() && f->fID == 0 && f->fEB_Konto_ID == 0;
    for (int i = 0; i < 10; ++i)
        cbGuV_Bilanz[i]->setChecked(klassenNeu ? (i >= 4 && i <= 8) : bool((&f->fGuV_Bilanz0)[i]));
    const auto hf = firmaDID<TBaseHausfinanzamt>(f->fHausfinanzamt_ID);
    edHausfinanzamt->setText(hf ? hf->LNation_Code().trimmed() : QString());
    lbHausfinanzamt->setText(edHausfinanzamt->text());
    const auto pc = firmaDID<TBaseProfitcenter>(f->fDefProfitcenter_ID);
    // A new client is offered "01". This is just a text: Validate takes over an ID if a profit
    // centre with that code is found.
    edDefProfitcenter->setText(pc ? pc->LCode().trimmed() : (neuModus() ? QStringLiteral("01") : QString()));
    lbDefProfitcenter->setText(pc ? pc->LBezeichnung().trimmed() : QString());
    // Ticked for a new client whatever the record holds; later the stored value counts.
    cbKoartIstSachkonto->setChecked(neuModus() || f->fKoartIstSachkonto);
    cbKoartIstSachkonto->setEnabled(!cbEinAus_Modus->isChecked());
    // The record holds the vendor's address ID, so the vendor is read by its address key and not
    // by its own ID. 0 means no vendor and is sorted out before any read.
    const auto lief = f->fGKKLieferant_ID == 0 ? nullptr : firmaDGet<TBaseLieferant>([&](TBaseLieferant& r) { r.SetKeyAdresseID(f->fGKKLieferant_ID); });
    edGkkLieferant->setText(lief ? lief->LKtonr().trimmed() : QString());
    const auto gkk = firmaDID<TBaseBelegart>(f->fGKKBelegart_ID);
    edGkkBelegart->setText(gkk ? gkk->LBezeichnung().trimmed() : QString());
    const auto opz = firmaDID<TBaseBelegart>(f->fOPZusBelegart_ID);
    edOPZusBelegart->setText(opz ? opz->LBezeichnung().trimmed() : QString());
    lbOPZusBelegart->setText(edOPZusBelegart->text());
    edOPZusKonto->setText(firmaDKtonr(f->fOPZusKonto_ID));
    // A new client first gets its address and currencies; the rest follows once it exists.
    const bool aendern = !neuModus();
    // The pages are recognised by their captions. A caption changed in the constructor has to be
    // changed here too, and in the calls of zeigeSeite in pruefen.
    for (int t = 0; t < pcFirma->count(); ++t) {
        const QString titel = pcFirma->tabText(t);
        if (titel == u"Konto" || titel == u"Sonstiges" || titel == u"OP-Ausgleich")
            pcFirma->setTabVisible(t, aendern);
    }
    gbAkonto->setVisible(aendern);
    edHausfinanzamt->setEnabled(aendern);
    // Has to be set before einstellungenAnzeigen, because gkkButton, called from there, reads this
    // enabled state.
    edGkkLieferant->setEnabled(aendern);
    nbOPsNachEuroIntern->setVisible(false);
    // Hidden but still loaded and written back, so the stored value of the fourth field passes
    // through a save unchanged.
    cbKoreZusatzfeldAktiv[3]->setVisible(false);
    nbOk->setEnabled(!glbReadOnlyMode);
    einstellungenAnzeigen();
    anzeigen();
}

QString& TfmFirmaD::TVBKonsolidierungEmail()
{
    // One text shared by all instances of the dialog and handed out by reference, so that other
    // code can set the address tvbLayout proposes. It is empty until then.
    static QString adresse;
    return adresse;
}

void TfmFirmaD::einstellungenAnzeigen()
{
    // While this is set, clicks do not start tvbLayout and tvbLayout does not replace the address.
    fLoading = true;
    // The client's copies may be absent. The controls of a missing row are then left as they are,
    // and einstellungenSchreiben skips that row as well.
    TMandantDivEinstRec* div = MandantDivEinstellung;
    TMandantDivEinst2Rec* div2 = MandantDivEinstellung2;
    if (div) {
        // In the mode dmNewAndGoBack the euro conversion starts ticked, even if the stored setting
        // is off.
        cbEuroUmstellung->setChecked(div->LEuroUmstellung() || (mode() == dmNewAndGoBack));
        firmaDJahrWaehlen(edEuroUmstBuchungsjahr, div->LEuroUmstBuchungsjahr_ID());
        cbCHFmitEURKore->setChecked(div->LCHFmitEURKore());
        cbNurNochEuroOP->setChecked(div->LNurNochEuroOP());
        cbDosSchnittstelle_IN_EURO->setChecked(div->LDosSchnittstelle_IN_EURO());
        cbEUOSSVerwenden->setChecked(div->LEUOSSVerwenden());
        cbProfitcenterAktiv->setChecked(div->LProfitcenterAktiv());
        const bool aktiv[4] = {div->LKoreZusatzfeld1Aktiv(), div->LKoreZusatzfeld2Aktiv(), div->LKoreZusatzfeld3Aktiv(),
                               div->LKoreZusatzfeld4Aktiv()};
        for (int i = 0; i < 4; ++i)
            cbKoreZusatzfeldAktiv[i]->setChecked(aktiv[i]);
        cbKoreZusatzfeld1Pflicht->setChecked(div->LKoreZusatzfeld1Pflicht());
        cbKoreZusatzfeld2Pflicht->setChecked(div->LKoreZusatzfeld2Pflicht());
        cbKoreDirektUmbuchenAktiv->setChecked(div->LKoreDirektUmbuchenAktiv());
        cbKoreDirektUmbuchenPflicht->setChecked(div->LKoreDirektUmbuchenPflicht());
        cbKoreMassnahmeIDAktiv->setChecked(div->LKoreMassnahmeIDAktiv());
        cbAdresseIstKontoNummer->setChecked(div->LAdresseIstKontoNummer());
        // Any stored value other than 1 is shown as the first entry, so the box always has a valid
        // index to write back.
        cbExportFormat->setCurrentIndex(int(div->LExportFormat()) == 1 ? 1 : 0);
        edMandantPasswort->setText(firmaDGeheim([&] { return div->LMandantPasswort(); }, fMandantPasswortUnlesbar));
        cbTVB->setChecked(div->LTVB());
        (div->LTVB_Konsolidierung_Als_Email() ? rbTVBEmail : rbTVBDatei)->setChecked(true);
        edTVBAdresse->setText(div->LTVB_Konsolidierung_Adresse());
        edTVBVerbandsnummer->setText(div->LTVB_Verbandsnummer());
        cbTVBBudget->setChecked(div->LTVB_BudgetAusKoreKopieren());
        firmaDJahrWaehlen(edTVBBudgetBJ, div->LTVB_BudgetAusKoreKopierenBJ_ID());
        cbTVBKoreSpezial->setChecked(div->LTVB_KoreSpezialBuchen());
    }
    if (div2) {
        cbOPBLog->setChecked(div2->LOPBLog());
        const QString filter[4] = {div2->LbaFilterStammdatenBeleg(), div2->LbaFilterKoreWaelzenBeleg(), div2->LbaFilterKoreFormelBeleg(),
                                   div2->LbaFilterKoreBuchungBeleg()};
        for (int i = 0; i < 4; ++i)
            edbaFilter[i]->setText(filter[i].trimmed());
        cbAkontoRechUmbuchung->setChecked(div2->GetAkontoRechUmbuchung());
        cbAkontoRechUmbuchungLief->setChecked(div2->GetAkontoRechUmbuchungLief());
        edAkontoRechUmbAufwKto->setText(firmaDKtonr(div2->GetAkontoRechUmbAufwKto_ID()));
        edAkontoRechUmbPassivKto->setText(firmaDKtonr(div2->GetAkontoRechUmbPassivKto_ID()));
        edAkontoRechUmbErtrKto->setText(firmaDKtonr(div2->GetAkontoRechUmbErtrKto_ID()));
        edAkontoRechUmbAktivKto->setText(firmaDKtonr(div2->GetAkontoRechUmbAktivKto_ID()));
        // Only an administrator sees and changes the password; for others it stays as stored.
        const bool admin = firmaDAdministrator();
        edPDFPasswort->setEnabled(admin);
        edPDFPasswort->setEchoMode(admin ? QLineEdit::Password : QLineEdit::Normal);
        const QString pdf = firmaDGeheim([&] { return div2->LPDF_Passwort(); }, fPDFPasswortUnlesbar);
        // Others learn whether a password exists but not what it is. For a readable empty one the
        // field is blank; for a set one, or one that cannot be read, it shows "***". The stars
        // cannot reach the database, since einstellungenSchreiben stores this password for
        // administrators alone.
        edPDFPasswort->setText(admin ? pdf : (pdf.isEmpty() && !fPDFPasswortUnlesbar ? QString() : QStringLiteral("***")));
        cbOPBLog->setEnabled(admin);
        edMandantPasswort->setEnabled(admin);
    }
    // Taken from the controls and not from the stored row, so a conversion merely proposed as
    // ticked for a new client counts as the starting state and does not look like a change in
    // DoOk.
    fOldEuroUmstellung = cbEuroUmstellung->isChecked();
    fOldEuroBuchungsjahr = edEuroUmstBuchungsjahr->currentData().toInt();
    fOrigOPBLog = cbOPBLog->isChecked();
    // Has to be up to date before tvbLayout runs below. With an old value it would see a changed
    // choice and overwrite the address just loaded.
    fOrigTVBEmail = rbTVBEmail->isChecked();
    // Set directly because toggled is not raised when setChecked leaves the state as it was.
    edEuroUmstBuchungsjahr->setEnabled(cbEuroUmstellung->isChecked());
    nbOPsNachEuro->setEnabled(cbEuroUmstellung->isChecked() && !neuModus());
    const auto pri = firmaDWaehrungID(Firma()->fWaehrung_Pri_ID);
    // The euro group concerns an existing client whose home currency is a euro currency and
    // differs from the second one. With ATS beside EUR it appears; with EUR in both places it
    // stays hidden.
    gbEuro->setVisible(!neuModus() && pri && pri->fEU_Waehrung && Firma()->fWaehrung_Pri_ID != Firma()->fWaehrung_Sek_ID);
    cbCHFmitEURKore->setVisible(pri && !pri->fEU_Waehrung && Firma()->fWaehrung_Pri_ID != Firma()->fWaehrung_Sek_ID);
    // Cleared before the three layout calls, which are meant to work on the finished state.
    fLoading = false;
    profitcenterSichtbar();
    gkkButton();
    tvbLayout();
}

void TfmFirmaD::profitcenterSichtbar()
{
    const bool an = cbProfitcenterAktiv->isChecked();
    edDefProfitcenter->setVisible(an);
    lbDefProfitcenter->setVisible(an);
    // Finds the caption as the first label on the page, and the buddy test confirms it. If another
    // label is ever placed before this row, the test fails and the caption is no longer hidden
    // together with its field.
    if (auto* l = edDefProfitcenter->parentWidget()->findChild<QLabel*>(); l && l->buddy() == edDefProfitcenter)
        l->setVisible(an);
}

void TfmFirmaD::tvbLayout()
{
    // The counter makes a nested call return at once, should a change made below lead back here.
    if (fAntirekurs > 0)
        return;
    ++fAntirekurs;
    const bool tvb = cbTVB->isChecked();
    gbKonsolidierung->setVisible(tvb);
    cbTVBBudget->setVisible(tvb);
    edTVBBudgetBJ->setVisible(tvb);
    cbTVBKoreSpezial->setVisible(tvb);
    // Without TVB the budget option is unticked as well as hidden, so it is saved as off. This has
    // to happen before the lines below, which derive the year box and the warning from it.
    if (!tvb)
        cbTVBBudget->setChecked(false);
    edTVBBudgetBJ->setEnabled(cbTVBBudget->isChecked());
    // Ticking the budget option without a year proposes the current fiscal year. A year already
    // chosen is kept.
    if (cbTVBBudget->isChecked() && edTVBBudgetBJ->currentData().toInt() == 0 && AktBuchungsJahr)
        firmaDJahrWaehlen(edTVBBudgetBJ, AktBuchungsJahr->fID);
    lbTVBAdresse->setText(rbTVBEmail->isChecked() ? QStringLiteral("Email-Adresse:") : QStringLiteral("Dateiname:"));
    // The field holds an address in one case and a file name in the other, so its text is replaced
    // when the choice really changes. Clicking the button that is already active leaves the text
    // alone.
    if (!fLoading && rbTVBEmail->isChecked() != fOrigTVBEmail) {
        fOrigTVBEmail = rbTVBEmail->isChecked();
        // Files go to the user's documents, never to a fixed drive.
        edTVBAdresse->setText(fOrigTVBEmail ? TVBKonsolidierungEmail() : QString());
    }
    lbTVBWarnung->setVisible(cbTVBBudget->isChecked());
    --fAntirekurs;
}

void TfmFirmaD::akontoKontenMerken()
{
    // Kept in the client's further settings at once; the database follows on saving.
    if (!MandantDivEinstellung2)
        return;
    // A number without an account is removed from the field and becomes 0. If the matching
    // transfer is ticked, pruefen then refuses the empty field.
    auto id = [](TMkEdit* e) {
        const auto k = firmaDSachkonto(e->text());
        if (!k)
            e->clear();
        return k ? int32_t(k->fID) : 0;
    };
    MandantDivEinstellung2->SetAkontoRechUmbAufwKto_ID(id(edAkontoRechUmbAufwKto));
    MandantDivEinstellung2->SetAkontoRechUmbPassivKto_ID(id(edAkontoRechUmbPassivKto));
    MandantDivEinstellung2->SetAkontoRechUmbErtrKto_ID(id(edAkontoRechUmbErtrKto));
    MandantDivEinstellung2->SetAkontoRechUmbAktivKto_ID(id(edAkontoRechUmbAktivKto));
}

void TfmFirmaD::gkkButton()
{
    // The automatic set-up is offered while at least one of the two entries is missing. With both
    // filled there is nothing to create, and for a new client the vendor field is disabled, which
    // locks the button too.
    const bool lief = !edGkkLieferant->text().trimmed().isEmpty();
    const bool art = !edGkkBelegart->text().trimmed().isEmpty();
    nbGKKAutomatisch->setEnabled(edGkkLieferant->isEnabled() && (!lief || !art));
}

void TfmFirmaD::opsNachEuro(bool intern)
{
    if (UiServices().MessageDlg(QStringLiteral("ACHTUNG: Alle OP's in Euro-konvertierbaren Währungen (ATS, DEM, ...) werden umgerechnet!\r\n"
                                               "Danach sind OP-Auswertungen in den ursprünglichen Währungen nicht mehr möglich.\r\n"
                                               "Wollen Sie diese Umrechnung jetzt wirklich durchführen?"),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // Written before the tasks are queued, so that they find the euro settings chosen in the
    // dialog. This also refreshes MandantDivEinstellung, so the comparison below sets the stored
    // values against those remembered on loading.
    einstellungenSchreiben();
    const bool umstellungGeaendert = MandantDivEinstellung && (MandantDivEinstellung->LEuroUmstellung() != fOldEuroUmstellung
                                                               || MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() != fOldEuroBuchungsjahr);
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    RunInTransaction([&] {
        // The two buttons lead to the same task and differ in this argument: "1" for the internal
        // one, "0" for the other.
        m.AddAfterTransaction(QStringLiteral("AlleOffenenOPNachEuro"), {intern ? QStringLiteral("1") : QStringLiteral("0")});
        m.AddAfterTransaction(QStringLiteral("EBNeuRechnen"), QStringList());
        m.AddAfterTransaction(QStringLiteral("BucheEbNichtNullBeiEuroumstellung"), QStringList());
        // Depreciation follows only where the fixed-asset module registered its task.
        if (umstellungGeaendert && m.FindRegisteredProc(QStringLiteral("AfaNeuRechnenAfa")))
            m.AddAfterTransaction(QStringLiteral("AfaNeuRechnenAfa"), QStringList());
    });
    // Move the remembered values on; otherwise DoOk would still see a change and queue the
    // recomputation a second time.
    fOldEuroUmstellung = cbEuroUmstellung->isChecked();
    fOldEuroBuchungsjahr = edEuroUmstBuchungsjahr->currentData().toInt();
}

void TfmFirmaD::einstellungenSchreiben()
{
    // Every record is read from the database first: what the dialog does not show keeps its
    // stored value, whatever the client's copies in memory hold.
    if (MandantDivEinstellung) {
        // The values go into a freshly read record and not into MandantDivEinstellung, which is
        // read again after the update.
        auto gelesen = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        TMandantDivEinstRec& div = *gelesen;
        div.SEuroUmstellung(cbEuroUmstellung->isChecked());
        // Without the conversion no year is kept: unticking the box stores 0 even if a year is
        // still selected.
        div.SEuroUmstBuchungsjahr_ID(cbEuroUmstellung->isChecked() ? edEuroUmstBuchungsjahr->currentData().toInt() : 0);
        div.SCHFmitEURKore(cbCHFmitEURKore->isChecked());
        div.SDosSchnittstelle_IN_EURO(cbDosSchnittstelle_IN_EURO->isChecked());
        div.SEUOSSVerwenden(cbEUOSSVerwenden->isChecked());
        div.SProfitcenterAktiv(cbProfitcenterAktiv->isChecked());
        div.SKoreZusatzfeld1Aktiv(cbKoreZusatzfeldAktiv[0]->isChecked());
        div.SKoreZusatzfeld2Aktiv(cbKoreZusatzfeldAktiv[1]->isChecked());
        div.SKoreZusatzfeld3Aktiv(cbKoreZusatzfeldAktiv[2]->isChecked());
        div.SKoreZusatzfeld4Aktiv(cbKoreZusatzfeldAktiv[3]->isChecked());
        div.SKoreZusatzfeld1Pflicht(cbKoreZusatzfeld1Pflicht->isChecked());
        div.SKoreZusatzfeld2Pflicht(cbKoreZusatzfeld2Pflicht->isChecked());
        div.SKoreDirektUmbuchenAktiv(cbKoreDirektUmbuchenAktiv->isChecked());
        div.SKoreDirektUmbuchenPflicht(cbKoreDirektUmbuchenPflicht->isChecked());
        div.SKoreMassnahmeIDAktiv(cbKoreMassnahmeIDAktiv->isChecked());
        div.SAdresseIstKontoNummer(cbAdresseIstKontoNummer->isChecked());
        div.SExportFormat(TVoziExportFormat(cbExportFormat->currentIndex()));
        // Others than an administrator leave the password alone. For an administrator a password
        // that could not be read is replaced only after typing, since setText leaves the edit
        // unmodified and its empty text would otherwise wipe the stored value. A readable password
        // can be cleared by emptying the field.
        if (firmaDAdministrator() && (!fMandantPasswortUnlesbar || edMandantPasswort->isModified()))
            div.SMandantPasswort(edMandantPasswort->text());
        div.STVB(cbTVB->isChecked());
        div.STVB_Konsolidierung_Als_Email(rbTVBEmail->isChecked());
        div.STVB_Konsolidierung_Adresse(edTVBAdresse->text());
        div.STVB_Verbandsnummer(edTVBVerbandsnummer->text());
        div.STVB_BudgetAusKoreKopieren(cbTVBBudget->isChecked());
        // No chosen year becomes the current fiscal year, whether or not the budget option is
        // ticked; 0 is stored only if there is no current year.
        int32_t budgetJahr = edTVBBudgetBJ->currentData().toInt();
        if (budgetJahr == 0 && AktBuchungsJahr)
            budgetJahr = AktBuchungsJahr->fID;
        div.STVB_BudgetAusKoreKopierenBJ_ID(budgetJahr);
        div.STVB_KoreSpezialBuchen(cbTVBKoreSpezial->isChecked());
        RunInTransaction([&] { div.GetPB()->Update(); });
        // Brings the client's copy to the stored state. DoOk and opsNachEuro read it afterwards to
        // find out what has changed.
        einstellungNeuLesen(*MandantDivEinstellung);
    }
    if (MandantDivEinstellung2) {
        // Repeated here because a field that still has the focus may not have reported its text
        // yet.
        akontoKontenMerken();
        // The account IDs are held in the client's copy, so they are fetched here, carried into
        // the freshly read record, and the copy itself is read again at the end.
        const int32_t aufw = MandantDivEinstellung2->GetAkontoRechUmbAufwKto_ID();
        const int32_t passiv = MandantDivEinstellung2->GetAkontoRechUmbPassivKto_ID();
        const int32_t ertr = MandantDivEinstellung2->GetAkontoRechUmbErtrKto_ID();
        const int32_t aktiv = MandantDivEinstellung2->GetAkontoRechUmbAktivKto_ID();
        auto gelesen2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        TMandantDivEinst2Rec& div2 = *gelesen2;
        if (firmaDAdministrator())
            div2.SOPBLog(cbOPBLog->isChecked());
        div2.SbaFilterStammdatenBeleg(edbaFilter[0]->text().trimmed().toUpper());
        div2.SbaFilterKoreWaelzenBeleg(edbaFilter[1]->text().trimmed().toUpper());
        div2.SbaFilterKoreFormelBeleg(edbaFilter[2]->text().trimmed().toUpper());
        div2.SbaFilterKoreBuchungBeleg(edbaFilter[3]->text().trimmed().toUpper());
        if (firmaDAdministrator() && (!fPDFPasswortUnlesbar || edPDFPasswort->isModified()))
            div2.SPDF_Passwort(edPDFPasswort->text());
        // An account is kept only with its transfer switched on. With the customer transfer off,
        // its two accounts are stored as 0 even if the fields still show numbers; the vendor
        // transfer is treated the same way and independently.
        const bool kunden = cbAkontoRechUmbuchung->isChecked(), lief = cbAkontoRechUmbuchungLief->isChecked();
        div2.SetAkontoRechUmbuchung(kunden);
        div2.SetAkontoRechUmbAufwKto_ID(kunden ? aufw : 0);
        div2.SetAkontoRechUmbPassivKto_ID(kunden ? passiv : 0);
        div2.SetAkontoRechUmbuchungLief(lief);
        div2.SetAkontoRechUmbErtrKto_ID(lief ? ertr : 0);
        div2.SetAkontoRechUmbAktivKto_ID(lief ? aktiv : 0);
        RunInTransaction([&] { div2.GetPB()->Update(); });
        einstellungNeuLesen(*MandantDivEinstellung2);
    }
}

void TfmFirmaD::anzeigen()
{
    // Refreshes the labels from what the edits say now. An unknown code empties its label, and the
    // second currency comes from fWaehrungSek because it has no edit.
    const auto in = firmaDNation(edInlandNation->text());
    lbInlandNation->setText(in ? in->LBezeichnung().trimmed() : QString());
    const auto w = firmaDWaehrung(edWaehrung_Primaer->text());
    lbWaehrung_Primaer->setText(w ? w->LBezeichnung().trimmed() : QString());
    const auto s = firmaDWaehrungID(fWaehrungSek);
    lbWaehrung_Sekundaer->setText(s ? s->LBezeichnung().trimmed() : QString());
}

// Entry of the chain of proposals for a new client. With the home nation still empty, typing "A"
// copies "A" there, inlandNationGeaendert enters that nation's currency, and waehrungVerlassen
// derives the second currency from it.
void TfmFirmaD::nationVerlassen()
{
    if (edNation->text() == fNationAlt)
        return;
    // Remembered before the code is checked, so an unknown code is not looked up again each time
    // the field is left.
    fNationAlt = edNation->text();
    if (!firmaDNation(edNation->text()) || !neuModus())
        return;
    // The proposal fills an empty field and does not replace a home nation the user has already
    // entered.
    if (edInlandNation->text().trimmed().isEmpty()) {
        edInlandNation->setText(edNation->text().trimmed());
        // The remembered text has to follow the one set by code, or leaving the home nation later
        // would count as a change and overwrite a currency chosen in the meantime.
        fInlandNationAlt = edInlandNation->text();
        inlandNationGeaendert();
    }
}

void TfmFirmaD::inlandNationVerlassen()
{
    if (edInlandNation->text() == fInlandNationAlt)
        return;
    fInlandNationAlt = edInlandNation->text();
    // An unknown code leaves the currency and the labels as they were; pruefen refuses it on OK.
    if (!firmaDNation(edInlandNation->text()))
        return;
    // The proposal works in the other direction too: an empty address nation takes over the home
    // nation.
    if (edNation->text().trimmed().isEmpty()) {
        edNation->setText(edInlandNation->text().trimmed());
        fNationAlt = edNation->text();
    }
    inlandNationGeaendert();
}

void TfmFirmaD::inlandNationGeaendert()
{
    const auto n = firmaDNation(edInlandNation->text());
    if (!n)
        return;
    // For an existing client the currency edit is locked, so a new home nation does not touch the
    // currency. A nation without a known currency leaves the typed one standing.
    if (edWaehrung_Primaer->isEnabled() || neuModus()) {
        if (const auto w = firmaDWaehrungID(n->fWaehrung_ID))
            edWaehrung_Primaer->setText(w->LBezeichnung().trimmed());
    }
    // Called directly, since setting the text by code does not raise editingFinished.
    waehrungVerlassen();
}

void TfmFirmaD::waehrungVerlassen()
{
    // For an existing client the second currency stays as loaded and just the labels are
    // refreshed. For a new one, ATS as a euro currency gives EUR beside it, while a currency
    // outside the euro gives itself. An unknown symbol changes nothing.
    if (neuModus()) {
        if (const auto w = firmaDWaehrung(edWaehrung_Primaer->text())) {
            // A euro currency keeps the euro beside it; any other currency itself until OK asks.
            if (w->fEU_Waehrung) {
                const auto eur = firmaDWaehrung(QStringLiteral("EUR"));
                if (!eur) {
                    ablehnen(edWaehrung_Primaer, QStringLiteral("Währung 'EUR' nicht gefunden!"));
                    return;
                }
                fWaehrungSek = eur->fID;
            } else {
                fWaehrungSek = w->fID;
            }
        }
    }
    anzeigen();
}

bool TfmFirmaD::ablehnen(QWidget* control, const QString& text)
{
    // Shown here rather than raised: a new client's set-up runs this dialog inside its own
    // transaction, which a raised error would abort.
    UiServices().MessageDlg(text, mtWarning, mbOKOnly, 0);
    // The result is always false, so a check can show its message, set the focus and refuse in a
    // single return statement.
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

// Runs the checks in the order the user should deal with them and stops at the first refusal. The
// IDs for Validate are parked at the very end; fWaehrungSek is the exception and is already set by
// the currency question.
bool TfmFirmaD::pruefen()
{
    // Brings the page of a refused field to the front, so that the focus set by ablehnen lands
    // where the user can see it. The title has to equal the caption given in the constructor; an
    // unknown one changes nothing.
    auto zeigeSeite = [this](const QString& titel) {
        for (int t = 0; t < pcFirma->count(); ++t)
            if (pcFirma->tabText(t) == titel)
                pcFirma->setCurrentIndex(t);
    };
    // Asked for by the caller of Zeigen. A new client is exempt because the page with these two
    // fields is hidden for it.
    if (FCheckOPZ && !neuModus()) {
        if (!firmaDBelegart(edOPZusBelegart->text())) {
            zeigeSeite(QStringLiteral("OP-Ausgleich"));
            return ablehnen(edOPZusBelegart, QStringLiteral("Belegart für nachträglichen OP-Ausgleich darf nicht leer sein!"));
        }
        if (!firmaDSachkonto(edOPZusKonto->text())) {
            zeigeSeite(QStringLiteral("OP-Ausgleich"));
            return ablehnen(edOPZusKonto, QStringLiteral("Konto für nachträglichen OP-Ausgleich darf nicht leer sein!"));
        }
    }
    const auto inland = firmaDNation(edInlandNation->text());
    if (!inland)
        return ablehnen(edInlandNation, QStringLiteral("Nation Inland darf nicht leer sein!"));
    // Unlike the home nation this one may be missing, so the pointer is tested wherever it is used
    // below.
    const auto nation = firmaDNation(edNation->text());
    if (mode() == dmNew || mode() == dmNewAndGoBack) {
        // An unknown or empty address nation is compared by its typed text. It then differs from
        // the home nation, and the question is asked.
        const QString code = nation ? nation->LCode().trimmed() : edNation->text().trimmed();
        const QString codeInland = inland->LCode().trimmed();
        if (code != codeInland
            && UiServices().MessageDlg(QStringLiteral("Achtung! Nation der Firmenanschrift \"%1\" und Inlands-Nation \"%2\" unterscheiden sich.\r\nTrotzdem speichern?")
                                           .arg(code, codeInland),
                                       mtConfirmation, mbYesNo, 0)
                != mrYes)
            return false;
    }
    const auto waehrung = firmaDWaehrung(edWaehrung_Primaer->text());
    if (!waehrung)
        return ablehnen(edWaehrung_Primaer, QStringLiteral("Inlandswährung darf nicht leer sein!"));
    // Example CHF as a currency outside the euro: Yes puts EUR beside it, No puts CHF beside
    // itself, and Cancel or closing the question returns to the dialog without saving.
    if (neuModus() && !waehrung->fEU_Waehrung) {
        const int antwort = UiServices().MessageDlg(
            QStringLiteral("ACHTUNG: Sie wollen einen Mandanten nicht in der Währung EUR anlegen.\r\n"
                           "Um spätere Probleme zu vermeiden, müssen bereits bei der Neuanlage\r\n"
                           "diverse Einstellungen korrekt vorgenommen werden.\r\n"
                           "Wenden Sie sich daher bitte vorab an die Firma Qxr-Valdrik, unser\r\n"
                           "Support-Team wird Sie gerne bei der Neuanlage unterstützen!\r\n\r\n"
                           "Wollen Sie den Mandanten mit der zweiten Inlandswährung EUR anlegen?"),
            mtConfirmation, mbYesNoCancel, 0);
        if (antwort != mrYes && antwort != mrNo)
            return false;
        if (antwort == mrYes) {
            const auto eur = firmaDWaehrung(QStringLiteral("EUR"));
            if (!eur)
                return ablehnen(edWaehrung_Primaer, QStringLiteral("Währung 'EUR' nicht gefunden!"));
            // This answer stays even if a later check refuses, which does no harm since the next
            // OK asks again and sets it anew.
            fWaehrungSek = eur->fID;
        } else {
            fWaehrungSek = waehrung->fID;
        }
    }
    if (!neuModus()) {
        // Each transfer is paired with its two accounts, and both are required only while its box
        // is ticked. New clients are left out because the page is hidden for them.
        const std::pair<QCheckBox*, std::pair<TMkEdit*, TMkEdit*>> umbuchung[] = {
            {cbAkontoRechUmbuchung, {edAkontoRechUmbAufwKto, edAkontoRechUmbPassivKto}},
            {cbAkontoRechUmbuchungLief, {edAkontoRechUmbErtrKto, edAkontoRechUmbAktivKto}}};
        for (const auto& [haken, konten] : umbuchung)
            if (haken->isChecked())
                for (TMkEdit* e : {konten.first, konten.second})
                    if (!firmaDSachkonto(e->text())) {
                        zeigeSeite(QStringLiteral("Konto"));
                        return ablehnen(e, QStringLiteral("Umbuchungskonto darf nicht leer sein!"));
                    }
    }
    // A number that names no ledger account would otherwise keep the account stored before
    // without a word.
    for (TMkEdit* e : {edEB_Konto, edGuV_Konto, edEuroDiv_Konto, edOPZusKonto})
        if (!e->text().trimmed().isEmpty() && !firmaDSachkonto(e->text())) {
            // The four fields lie on two pages, so the page is chosen by the field that failed. An
            // empty field passes this check.
            zeigeSeite(e == edOPZusKonto ? QStringLiteral("OP-Ausgleich") : QStringLiteral("Konto"));
            return ablehnen(e, QStringLiteral("Sachkonto \"%1\" ist nicht vorhanden!").arg(e->text().trimmed()));
        }
    const auto hf = firmaDHausfinanzamt(edHausfinanzamt->text());
    // EU-OSS needs a tax office that can be found, so both an empty and an unknown entry are
    // refused while the option is ticked.
    if (cbEUOSSVerwenden->isChecked() && !hf) {
        zeigeSeite(QStringLiteral("Währung"));
        return ablehnen(edHausfinanzamt, QStringLiteral("Für EU-OSS muss ein Haupt-Hausfinanzamt ausgewählt sein!"));
    }
    fHausfinanzamtID = hf ? hf->fID : Firma()->fHausfinanzamt_ID;
    // The address nation is optional: without a known one the ID becomes 0 and the code empty, and
    // Validate writes both together so that they agree.
    fNationID = nation ? nation->fID : 0;
    fNationCode = nation ? nation->LCode().trimmed() : QString();
    fInlandNationID = inland->fID;
    fWaehrungPriID = waehrung->fID;
    return true;
}

void TfmFirmaD::DoOk()
{
    // Nothing is saved in the read-only mode, so the caller must not take it for confirmed.
    if (glbReadOnlyMode) {
        SetModalResult(mrCancel);
        return;
    }
    // After a refusal the modal result is untouched, so the dialog stays open on the field in
    // question.
    if (!pruefen())
        return;
    TFormCustomDetail::DoOk();
    // Anything other than mrOk means the inherited step was not completed, so nothing may be
    // derived from it. The comparisons below need both settings rows.
    if (ModalResult() != mrOk || !MandantDivEinstellung || !MandantDivEinstellung2)
        return;
    // A changed euro conversion recomputes the opening balances after the save.
    if (MandantDivEinstellung->LEuroUmstellung() != fOldEuroUmstellung
        || (fOldEuroBuchungsjahr != 0 && MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() != fOldEuroBuchungsjahr)) {
        // A change of year alone leads here only if a year was set before: going from 7 to 8
        // queues the recomputation, going from none (0) to 8 does not. Switching the conversion on
        // or off does so in either case.
        TAfterTransactionMgr& m = GlbAfterTransactionMgr();
        RunInTransaction([&] {
            m.AddAfterTransaction(QStringLiteral("EBNeuRechnen"), {QString()});
            // Depreciation is queued only if its task is registered, since the fixed-asset module
            // may be absent.
            if (m.FindRegisteredProc(QStringLiteral("AfaNeuRechnenAfa")))
                m.AddAfterTransaction(QStringLiteral("AfaNeuRechnenAfa"), QStringList());
        });
    }
    if (MandantDivEinstellung2->LOPBLog() != fOrigOPBLog) {
        // An invalid date stands for no start date. The question is asked only when logging is
        // being switched on, and cancelling it does not undo the switch: the log then starts
        // without a date.
        QDate ab;
        if (MandantDivEinstellung2->LOPBLog()) {
            bool ok = false;
            ab = TfmDatum::DatumAbfragen(QStringLiteral("ab Stichtag:"), QDate(), ok);
            if (!ok)
                ab = QDate();
        }
        // Created after the date question and destroyed at the end of the block, so it covers
        // InitOPLog and not the time the user takes to answer.
        TWaitScope warten;
        InitOPLog(ab.isValid() ? TDateTime::FromDate(ab) : TDateTime(NullDateTime));
        // Remembers the new state, so that another OK in the same dialog does not set up the log
        // again.
        fOrigOPBLog = MandantDivEinstellung2->LOPBLog();
    }
}

void TfmFirmaD::Validate()
{
    // Comes first, so that the values assigned by hand below have the last word over what the data
    // source puts into the record.
    dsDataSource->RestoreWoValidate();
    TFirma* f = Firma();
    f->fNation_ID = fNationID;
    f->SNation_Code(fNationCode);
    f->fInlandNation_ID = fInlandNationID;
    f->fWaehrung_Pri_ID = fWaehrungPriID;
    // Without a separate second currency the home currency itself is stored, so code that compares
    // the two sees them as equal instead of meeting a 0.
    f->fWaehrung_Sek_ID = fWaehrungSek ? fWaehrungSek : fWaehrungPriID;
    f->fEinAus_Modus = cbEinAus_Modus->isChecked();
    // Cash-basis accounting forces this flag on, whatever the box shows; that is why the line for
    // fEinAus_Modus has to come before.
    f->fKoartIstSachkonto = cbKoartIstSachkonto->isChecked() || f->fEinAus_Modus;
    f->fHausfinanzamt_ID = fHausfinanzamtID;
    for (int i = 0; i < 10; ++i)
        (&f->fGuV_Bilanz0)[i] = cbGuV_Bilanz[i]->isChecked();
    // Three cases: an empty field clears the reference to 0, a known number gives the ID of its
    // account, and an unknown number keeps the former ID.
    auto kontoID = [](TMkEdit* e, int32_t alt) {
        if (e->text().trimmed().isEmpty())
            return 0;
        const auto k = firmaDSachkonto(e->text());
        return k ? int32_t(k->fID) : alt;
    };
    f->fEB_Konto_ID = kontoID(edEB_Konto, f->fEB_Konto_ID);
    f->fGuV_Konto_ID = kontoID(edGuV_Konto, f->fGuV_Konto_ID);
    f->fEuroDiv_Konto_ID = kontoID(edEuroDiv_Konto, f->fEuroDiv_Konto_ID);
    f->fOPZusKonto_ID = kontoID(edOPZusKonto, f->fOPZusKonto_ID);
    if (const auto b = firmaDBelegart(edOPZusBelegart->text()))
        f->fOPZusBelegart_ID = b->fID;
    // The GKK document type and the GKK vendor are optional, so emptying a field clears its
    // reference to 0, while a text that finds nothing leaves the stored reference in place.
    if (const auto b = firmaDBelegart(edGkkBelegart->text()))
        f->fGKKBelegart_ID = b->fID;
    else if (edGkkBelegart->text().trimmed().isEmpty())
        f->fGKKBelegart_ID = 0;
    if (const auto l = firmaDLieferant(edGkkLieferant->text()))
        f->fGKKLieferant_ID = l->fAdresse_ID;
    else if (edGkkLieferant->text().trimmed().isEmpty())
        f->fGKKLieferant_ID = 0;
    if (const auto pc = firmaDProfitcenter(edDefProfitcenter->text()))
        f->fDefProfitcenter_ID = pc->fID;
}

void TfmFirmaD::Save()
{
    // The pointer is used before the inherited Save and not after it; the steps that follow work
    // on the settings and on the client's own copies.
    TFirma* f = Firma();
    if (neuModus())
        f->fID = 0;
    TFormCustomDetail::Save();
    // Runs after the company record and opens a transaction of its own for each settings row.
    einstellungenSchreiben();
    // The client's own copy and its home-country data follow the stored record.
    FreeFirmenStamm();
    CreateFirmenStamm();
    if (mandantInland)
        mandantInland->NeuLaden();
}

int TfmFirmaD::Zeigen(TDetailMode modus, bool checkOPZ)
{
    // The dialog has no parent and is owned by this pointer, so it is destroyed on every way out,
    // including a raised error.
    std::unique_ptr<TfmFirmaD> d(TFormBaseDetail::CreateForParent<TfmFirmaD>(nullptr, nullptr));
    // Has to be set before ShowData, because pruefen reads it while the dialog is open.
    d->FCheckOPZ = checkOPZ;
    int8_t k = 0;
    TBaseFirma::MakeKeyID(k, d->keyBuffer, 0);
    d->keyNo = uint8_t(k);
    const int ergebnis = d->ShowData(modus);
    // Transfer accounts typed but not saved leave the client's copy again.
    if (MandantDivEinstellung2) {
        // akontoKontenMerken changes the client's copy as soon as a field is left, so a cancelled
        // dialog would otherwise leave accounts in memory that were not stored. After a save this
        // just reads the stored values once more.
        einstellungNeuLesen(*MandantDivEinstellung2);
    }
    return ergebnis;
}

// ---------------------------------------------------------------- contractor liability

namespace {

std::unique_ptr<TBaseNation> firmaDNationCode(const QString& code)
{
    // Converts the record's code alone, so the caller has to pass the code in upper case; "a"
    // would find nothing.
    auto n = std::make_unique<TBaseNation>();
    n->GetPB()->SetStatusFilter({4, 9});
    for (n->GetPB()->First(); n->GetPB()->status() == 0; n->GetPB()->Next())
        if (n->LCode().trimmed().toUpper() == code)
            return n;
    return nullptr;
}

} // namespace

// Sets up what the contractor liability needs in three steps: document type, model for vendors,
// vendor with bank. A step whose result is already there is passed over, and the save at the end
// stores the references in the company record.
void TfmFirmaD::nbGKKAutomatischClick()
{
    // 1. the document type: an existing "GKK" is taken, else one is created on its own
    if (edGkkBelegart->text().trimmed().isEmpty())
        edGkkBelegart->setText(QStringLiteral("GKK"));
    if (!firmaDBelegart(edGkkBelegart->text())) {
        // Has its own transaction, so the new document type remains even if the user gives up on
        // the vendor model below.
        RunInTransaction([] {
            TBelegart b;
            b.Init();
            b.fCode = NaechsterCode(&b);
            b.SBezeichnung(QStringLiteral("GKK"));
            b.SOP_Bearbeitung_Nr(opAusgleich);
            b.GetPB()->Insert();
        });
        edGkkBelegart->setText(QStringLiteral("GKK"));
    }
    // 2. new vendors need an area, payment terms and a payment group in the client's model
    bool modellOk = true;
    // Repeats until the model has all three entries, since the user may close its dialog with OK
    // and still leave one empty. Each round lists exactly what is missing at that moment.
    // Cancelling ends the loop and skips the vendor, but the document type is still saved.
    for (;;) {
        QString fehlt;
        if (!mandantVorbild || !mandantVorbild->LieferantBereich())
            fehlt += QStringLiteral("Bereich\r\n");
        if (!mandantVorbild || !mandantVorbild->LieferantZahlungsbed())
            fehlt += QStringLiteral("Zahlungsbedingung\r\n");
        if (!mandantVorbild || !mandantVorbild->LieferantZahlungsausgang())
            fehlt += QStringLiteral("Zahlgruppe\r\n");
        if (fehlt.isEmpty())
            break;
        UiServices().MessageDlg(QStringLiteral("Bitte die fehlenden Pflichtfelder:\r\n") + fehlt + QStringLiteral("ausfüllen."),
                                mtInformation, mbOKOnly, 0);
        if (TfmMandantVorbildAdresseD::Zeigen() != mrOk) {
            modellOk = false;
            break;
        }
    }
    // 3. the vendor of the service centre, all of it in one transaction
    if (modellOk && edGkkLieferant->text().trimmed().isEmpty()) {
        // Declared outside the transaction, so that the field receives the number only after all
        // of it has gone through. A raised error passes over the assignment and leaves the field
        // empty.
        QString ktonr;
        RunInTransaction([&] {
            // Nation and language may both be missing in the master data. Each use below is
            // tested, and the fields then keep what Init gave them.
            const auto at = firmaDNationCode(QStringLiteral("A"));
            const auto de = StammSpracheZuCode(QStringLiteral("D"));
            TAdresse a;
            a.Init();
            if (de)
                a.fSprache_ID = de->fID;
            a.SMatchcode(QStringLiteral("DLZAGH"));
            a.SFirmenname_1(QStringLiteral("DLZ Auftraggeberhaftung"));
            if (at)
                a.fNation_ID = at->fID;
            a.SStrasse(QStringLiteral("Wienerbergstraße 15-19"));
            a.SPlz(QStringLiteral("1100"));
            a.SOrt(QStringLiteral("Wien"));
            // The bank counts only under its own bank code.
            std::unique_ptr<TBaseBank> bank;
            {
                auto b = std::make_unique<TBank>();
                b->GetPB()->SetStatusFilter({4, 9});
                // A bank matches by nation and bank code together, so the same code in another
                // nation is not taken. Without the nation nothing can match, and a new bank is
                // created.
                for (b->GetPB()->First(); b->GetPB()->status() == 0; b->GetPB()->Next())
                    if (at && b->fNation_ID == at->fID && b->LBlz().trimmed() == u"32000") {
                        // b is empty after the move, so the loop has to be left at once; its next
                        // step would call Next through a null pointer.
                        bank = std::move(b);
                        break;
                    }
            }
            if (!bank) {
                auto b = std::make_unique<TBank>();
                b->Init();
                if (at)
                    b->fNation_ID = at->fID;
                b->fCode = 32000;
                b->SBlz(QStringLiteral("32000"));
                b->SSwiftcode(QStringLiteral("RLNWATWW"));
                b->SBezeichnung_1(QStringLiteral("RAIFFEISENLANDESBANK NÖ-WIEN AG"));
                // There is no dialog behind this record, so its validation has to be called by
                // hand before the insert.
                b->Validate();
                b->GetPB()->Insert();
                bank = std::move(b);
            }
            TAdresseBank ab;
            ab.Init();
            if (at)
                ab.fNation_ID = at->fID;
            ab.fCode = 1;
            // At this point the bank has been either found or inserted, so the pointer is set and
            // its ID can be used.
            ab.fBank_ID = bank->fID;
            ab.SKontoverbindung_Nr(kvSwift);
            ab.SBankkontoeingabeart_Nr(beIBAN);
            ab.SBankkonto(QStringLiteral(" AT413200006200098210"));
            const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
            // The address a is not stored yet, so ab carries no address ID; both are handed over
            // together. 0 is passed where the nation or the home currency is unknown.
            ktonr = LieferantMitBankAnlegen(a, at ? int32_t(at->fID) : 0, inland ? inland->ID : 0, ab);
        });
        edGkkLieferant->setText(ktonr);
    }
    // With both entries filled this locks the button again. If the vendor step was skipped it
    // stays available for another try.
    gkkButton();
    DoSave();
}

TfmFirmaD::TSVAbfrage& TfmFirmaD::SVAbfrage()
{
    // Holds the function that performs the query and is handed out by reference, so that the
    // module offering the service can put its own in. It stays unset until then, which is why the
    // click handler tests it first.
    static TSVAbfrage abfrage;
    return abfrage;
}

void TfmFirmaD::nbDienstgebernummerPruefenClick()
{
    QString dgn = edDienstgebernummer->text();
    // The validator checks typing but not text set by code, so a stored number may still contain
    // blanks or separators: "123 456-7" becomes "1234567".
    dgn.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    edDienstgebernummer->setText(dgn);
    if (!SVAbfrage()) {
        UiServices().MessageDlg(QStringLiteral("Die Abfrage bei der Sozialversicherung ist noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    // Read from the company record, because this dialog has no field for the UID.
    const QString uid = Firma()->LUID_Nummer().trimmed();
    // The company asks about itself, so its own two numbers serve both as the asking party and as
    // the numbers to be checked.
    UiServices().MessageDlg(SVPruefen(uid, dgn, dgn, uid), mtInformation, mbOKOnly, 0);
}

// Needs SVAbfrage to be set, which the caller has to make sure of.
QString TfmFirmaD::SVPruefen(const QString& eigeneUID, const QString& eigeneDGN, const QString& dgn, const QString& uid)
{
    WaitIndicator().Start();
    WaitIndicator().Init(-1, -1, QStringLiteral("Überprüfung läuft..."));
    // The wait display closes also when the service fails.
    const auto ende = qScopeGuard([] { WaitIndicator().Stop(); });
    // Two queries run one after the other with the same asking party: first for the employer
    // number, with false as the last argument, then for the UID, with true. Both answers are
    // returned as one text, separated by an empty line. If the first raises an error, the second
    // is not made.
    const QString a = SVAbfrage()(eigeneUID, eigeneDGN, dgn, false);
    const QString b = SVAbfrage()(eigeneUID, eigeneDGN, uid, true);
    return a + QStringLiteral("\r\n\r\n") + b;
}
