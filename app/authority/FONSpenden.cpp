/*
 * Adds up each donor's donations for one calendar year and writes two kinds of file from them: a
 * CSV request for donors whose vbPK is missing and an XML report for those who have one, which can
 * go on to FinanzOnline. The manager fixes the year when it is built; LoadSpenden then fills the
 * list that both writers and the table read. Each writer checks the set-up, uses up a reference
 * number, writes, and leaves its path in FFileName for the upload. Table rows hold pointers into
 * the manager's list, so reloading the list means refilling the table.
 */
#include "app/authority/FONSpenden.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/vat/FONUploader.h"
#include "app/vat/UVAData.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/values/Validators.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QXmlStreamWriter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <map>
#include <set>

// A new TSpende owns an empty donor from the start, so LoadSpenden can assign into it without a
// null check. After a move the source holds no donor and must not be read. The members are defined
// here because unique_ptr needs the complete TSpender to delete it.
TSpende::TSpende() : Spender(std::make_unique<TSpender>()) { }
TSpende::~TSpende() = default;
TSpende::TSpende(TSpende&&) noexcept = default;
TSpende& TSpende::operator=(TSpende&&) noexcept = default;

namespace {

// An empty birth date reads as no date.
QDate geburtsdatum(const TSpender& s) { return BJRegeln::Datum(s.LGeburtsdatum()); }

// A text of the files: one that starts with NUL is empty; the separator and line breaks would
// shift the columns of the request file, so they become blanks.
QString feld(const QString& text)
{
    // Tested before trimming, so a text whose first character is NUL yields an empty field
    // whatever follows it.
    if (!text.isEmpty() && text.at(0) == QChar(0))
        return QString();
    // Trimming comes first, so line breaks at the ends vanish and only inner ones turn into
    // blanks: "A;B\r\n" gives "A B".
    QString s = text.trimmed();
    for (QChar& c : s)
        if (c == u';' || c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return s;
}

// For the XML, which gets a decimal point whatever ToString delivers: "1234,50" becomes "1234.50".
// The table shows its amounts through tausender instead.
QString betragPunkt(Currency c) { return c.ToString(2).replace(u',', u'.'); }

QString tausender(Currency c) { return BetragString(c); }

void schreiben(const QString& datei, const QByteArray& inhalt)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit. If opening,
    // writing or committing fails, the exception leaves an earlier file of that name as it was,
    // and a short write counts as a failure too.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(datei));
}

// Raises the counter by one in its own transaction and answers the new value; a value once
// used is never handed out again, even when the file is not sent.
int32_t zaehlerErhoehen(bool bpk)
{
    // Declared outside the lambda to carry the number out of the transaction. Reading, adding one
    // and updating belong in the same transaction, or two runs could take the same number. The bPK
    // requests and the XML messages count separately.
    int32_t wert = 0;
    RunInTransaction([&] {
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        wert = (bpk ? einst->LSpendenBPKRef() : einst->LSpendenMessageRef()) + 1;
        if (bpk)
            einst->SSpendenBPKRef(wert);
        else
            einst->SSpendenMessageRef(wert);
        einst->GetPB()->Update();
    });
    return wert;
}

// Answers an empty text when no client is open. The result goes into the export folder and the
// MessageRefId.
QString mandantNr()
{
    DFibuKl::TMandant* m = FibuInfo ? FibuInfo->Mandant() : nullptr;
    return m ? QString::number(m->fCode) : QString();
}

} // namespace

// Hands out a reference to a static that is created on the first call, so an assignment through it
// holds for the rest of the program run. CreatebPKFile falls back on this address when the firm
// has no e-mail of its own.
QString& TFONSpendenMgr::TechnischerKontakt()
{
    static QString s = QStringLiteral("support@veltara.at");
    return s;
}

QString& TFONSpendenMgr::SchemaNamespace()
{
    static QString s = QStringLiteral("https://finanzonline.bmf.gv.at/fon/ws/sonderausgaben");
    return s;
}

std::function<QDate()>& TFONSpendenMgr::Heute()
{
    static std::function<QDate()> f = [] { return QDate::currentDate(); };
    return f;
}

QString& TFONSpendenMgr::Kundennummer()
{
    static QString s;
    return s;
}

TFONSpendenMgr::TFONSpendenMgr(const QDate& heute)
{
    // From June on the current year is reported, before that the previous one: 31 May 2024 gives
    // 2023, 1 June 2024 gives 2024. The period is always a whole calendar year.
    const int jahr = heute.month() >= 6 ? heute.year() : heute.year() - 1;
    FVon_Datum = QDate(jahr, 1, 1);
    FBis_Datum = QDate(jahr, 12, 31);
    hausfinanzamtLaden();
}

TFONSpendenMgr::~TFONSpendenMgr() = default;

void TFONSpendenMgr::hausfinanzamtLaden()
{
    // Without a firm record the home tax office stays null. Building the manager still succeeds;
    // the dialog checks for null, and the methods that need the office raise a message through
    // brauchtHausfinanzamt.
    TFirma* f = firmenStamm;
    FHausfinanzamt = f ? f->CreateHF(lrOesterreich) : nullptr;
}

void TFONSpendenMgr::brauchtHausfinanzamt() const
{
    if (!FHausfinanzamt)
        throw EValidationViolation(QStringLiteral("Hausfinanzamt Österreich fehlt!"));
}

// Each client has a subfolder of its own, so equal reference numbers of two clients do not
// overwrite each other's files. ProgExportOrdner has to end in a slash, as none is added here.
QString TFONSpendenMgr::Ordner() { return ProgExportOrdner + QStringLiteral("FBFON/") + mandantNr() + u'/'; }

// Decides what goes into the XML: a total other than zero, a valid birth date and a vbPK marked as
// OK. Donations of 100 and a refund of 100 add up to zero and are not reported; a negative total
// still counts.
bool TFONSpendenMgr::Meldbar(const TSpende& s)
{
    return s.Betrag != Currency() && geburtsdatum(*s.Spender).isValid() && s.Spender->fvbPK_OK;
}

void TFONSpendenMgr::LoadSpenden()
{
    // Both lists start afresh, so a second load does not double anything. It also invalidates
    // every pointer to a TSpende handed out before.
    FSpenden.clear();
    FMeldungen.clear();
    WaitStart();
    // Ends the wait display however the method is left, also when an exception comes out of the
    // record loops.
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitSetStaticText(QStringLiteral("Ermittle Spenden..."));
    TSpender s;
    s.GetPB()->SetStatusFilter({9});
    int n = 0;
    // Maps name and birth date to positions in FSpenden. Positions are kept rather than pointers
    // because the vector may move its elements while it grows.
    std::map<QString, std::vector<size_t>> schluessel;
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        WaitInfoLazy(int32_t(++n), QStringLiteral("Ermittle Spendenbeträge..."));
        TSpende sp;
        sp.Spender->Assign(&s);
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({9});
        kb.SetKeySpenden(s.fID, TDateTime::FromDate(FVon_Datum), QString(), 0);
        const TDateTime bis = TDateTime::FromDate(FBis_Datum);
        // Starts at the donor's first posting of the period and reads on in key order. The scan
        // ends at the first record that belongs to another donor or lies past the end date, so it
        // relies on the key sorting by donor and then by date.
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fSpender_ID == s.fID && kb.LBelegdatum() <= bis; kb.GetPB()->Next()) {
            // A donation comes in on the credit side; a refund on the debit side takes it back.
            const TbetragRec* b = kb.LKonto_Betrag();
            if (b)
                sp.Betrag += kb.fSollbuchung ? -b->InternBetragPri() : b->InternBetragPri();
        }
        const TSpender& d = *sp.Spender;
        const QDate geb = geburtsdatum(d);
        const QString gebText = geb.isValid() ? geb.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        // Names the same donors that CreatebPKFile puts into the request: an amount, a valid birth
        // date, but no vbPK yet.
        if (sp.Betrag != Currency() && !d.fvbPK_OK && geb.isValid())
            FMeldungen << QStringLiteral("vbPK SA von Spender: ") + d.LRefNr().trimmed() + QStringLiteral(": ") + d.LVorname().trimmed()
                              + u' ' + d.LNachname().trimmed() + u' ' + gebText + QStringLiteral(" Fehlt.");
        if (sp.Betrag != Currency()) {
            // Anna Huber, born 5 March 1980, gives "Anna#Huber#800305". An invalid date adds
            // nothing after the last #, so two donors of the same name without a birth date also
            // count as identical.
            const QString key = d.LVorname().trimmed() + u'#' + d.LNachname().trimmed() + u'#' + geb.toString(QStringLiteral("yyMMdd"));
            auto& frueher = schluessel[key];
            // Reports the donor against each earlier one with the same key: the second match adds
            // one line, the third two more. This is only a notice; the donors stay separate and
            // their amounts are not merged.
            for (size_t i : frueher) {
                const TSpender& o = *FSpenden[i].Spender;
                FMeldungen << QStringLiteral("Spender identisch: ") + d.LRefNr().trimmed() + QStringLiteral(" und ") + o.LRefNr().trimmed()
                                  + QStringLiteral(": ") + d.LVorname().trimmed() + u' ' + d.LNachname().trimmed() + u' ' + gebText + u'.';
            }
            // Notes the position this donor is about to get, so it must run before the push_back
            // into FSpenden below.
            frueher.push_back(FSpenden.size());
        }
        FSpenden.push_back(std::move(sp));
    }
}

void TFONSpendenMgr::VAlidatebPK() const
{
    brauchtHausfinanzamt();
    if (FHausfinanzamt->LVKZ().trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Verwaltungskennzeichen in Hausfinanzamt darf nicht leer sein!"));
}

void TFONSpendenMgr::ValidateXML() const
{
    brauchtHausfinanzamt();
    if (FHausfinanzamt->LSpendenUeberAart().trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Spenden Übermittlungsart in Hausfinanzamt darf nicht leer sein!"));
}

void TFONSpendenMgr::CreatebPKFile()
{
    // Checked before the counter is raised, so a missing setting does not use up a number.
    VAlidatebPK();
    const int32_t ref = zaehlerErhoehen(true);
    TFirma* f = firmenStamm;
    const QString mail = f ? feld(f->LE_Mail()) : QString();
    QStringList z;
    // Settings as KEY=value lines come first, then a blank line, then the column titles. The
    // titles and the fields of each row below must keep the same order and number.
    z << QStringLiteral("KONTAKT=") + (f ? feld(f->LName_1()) + u' ' + feld(f->LTelefon()) : QString())
      << QStringLiteral("EMAIL=") + (mail.isEmpty() ? TechnischerKontakt() : mail)
      << QStringLiteral("REFERENZ=Ausstattung mit vbPKs gemaess Paragraph 18 ESTG")
      << QStringLiteral("VKZ=") + feld(FHausfinanzamt->LVKZ()) << QStringLiteral("BETRIEBSUMGEBUNG=PROD")
      << QStringLiteral("VERSCHLÜSSELTEBPK=BMF+SA") << QStringLiteral("TRENNZEICHEN=;") << QStringLiteral("DATUMSFORMAT=TT.MM.JJJJ")
      << QStringLiteral("BPKBERECHNUNG=TRUE") << QStringLiteral("SUCHWIZARD=FALSE") << QStringLiteral("INSERTERNP=FALSE")
      << QStringLiteral("MEHRFACHTREFFER=FALSE") << QString()
      << QStringLiteral("LAUFNR;NACHNAME;VORNAME;GEBDATUM;NAME_VOR_ERSTER_EHE;GEBORT;GESCHLECHT;STAATSANGEHÖRIGKEIT;ANSCHRIFTSSTAAT;GEMEINDENAME;PLZ;STRASSE;HAUSNR");
    for (const TSpende& sp : FSpenden) {
        TSpender& d = *sp.Spender;
        const QDate geb = geburtsdatum(d);
        // Takes donors who have an amount and a birth date but no vbPK. With the same amount and
        // date, a donor is thus either in this request or in the XML report, not in both.
        if (sp.Betrag == Currency() || d.fvbPK_OK || !geb.isValid())
            continue;
        TBaseNation* nat = d.LNation();
        // LAUFNR carries the donor's own reference number. Columns for which no value is supplied
        // here stay as empty strings, so that the later ones keep their place.
        const QStringList felder{feld(d.LRefNr()), feld(d.LNachname()), feld(d.LVorname()), geb.toString(QStringLiteral("dd.MM.yyyy")),
                                 feld(d.LNachname_Vor_Ehe()), feld(d.LGeburts_Ort()), QString(), QString(),
                                 nat ? feld(nat->LBezeichnung()) : QString(), feld(d.LOrt()), feld(d.LPLZ()), feld(d.LStrasse()), QString()};
        QString zeile;
        for (const QString& x : felder)
            zeile += x + u';';
        z << zeile;
    }
    const QString ordner = Ordner();
    if (!QDir().mkpath(ordner))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner));
    FFileName = ordner + QStringLiteral("BPK_") + CleanFilename(feld(FHausfinanzamt->LVKZ())) + u'_' + QString::number(ref) + QStringLiteral(".csv");
    schreiben(FFileName, (z.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// With a null spende all reportable donations are written, otherwise just that one. It is
// recognised by its address, so it must point into FSpenden; a copy would match nothing.
void TFONSpendenMgr::CreateXMLFile(TSpendeUebermittlungs_Typ typ, const TSpende* spende)
{
    ValidateXML();
    TBaseFinanzamt* fa = FHausfinanzamt->LFinanzamt();
    // Like ValidateXML, this comes before the counter, so that a report that cannot be built costs
    // no message number.
    if (!fa)
        throw EValidationViolation(QStringLiteral("Die Finanzamtnummer im Hausfinanzamt fehlt!"));
    const int32_t ref = zaehlerErhoehen(false);
    // Digits only, office number first: "12" and "345/6789" give "123456789". It stands for the
    // organisation, and for the participant too unless the client settings name a separate number.
    const QString fastnr = NurZiffern(fa->LFA_Nummer_Neu() + FHausfinanzamt->LSteuernummer());
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    const QString fonTn = einst->LSteuernummerFuerFinanzOnlineImXML() ? NurZiffern(einst->LSteuernummerFuerFinanzOnline()) : fastnr;
    // Declaration and comment are put in by hand ahead of the writer's output, so the writer must
    // not start a document of its own, which would add a second declaration. "--" is removed
    // because XML forbids it inside a comment.
    QByteArray xml = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- VELTARA Fibu ");
    xml += feld(Kundennummer()).remove(QStringLiteral("--")).toUtf8() + QByteArrayLiteral(" -->\r\n");
    QByteArray rumpf;
    QXmlStreamWriter w(&rumpf);
    w.setAutoFormatting(true);
    // Set before the root element is opened, so it is declared there and the child elements,
    // written without a prefix, inherit it.
    w.writeDefaultNamespace(SchemaNamespace());
    w.writeStartElement(SchemaNamespace(), QStringLiteral("SonderausgabenUebermittlung"));
    w.writeStartElement(QStringLiteral("Info_Daten"));
    w.writeTextElement(QStringLiteral("Fastnr_Fon_Tn"), fonTn);
    w.writeTextElement(QStringLiteral("Fastnr_Org"), fastnr);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("MessageSpec"));
    // Client number and counter, such as "3-17". The counter makes it differ from message to
    // message within a client.
    w.writeTextElement(QStringLiteral("MessageRefId"), mandantNr() + u'-' + QString::number(ref));
    w.writeTextElement(QStringLiteral("Timestamp"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    w.writeTextElement(QStringLiteral("Uebermittlungsart"), FHausfinanzamt->LSpendenUeberAart().trimmed());
    w.writeTextElement(QStringLiteral("Zeitraum"), QString::number(FBis_Datum.year()));
    w.writeEndElement();
    // Indexed by the value of typ, so the order of the letters must follow that of
    // TSpendeUebermittlungs_Typ.
    static const char* const typen[] = {"E", "A", "S"};
    for (const TSpende& sp : FSpenden) {
        if ((spende && &sp != spende) || !Meldbar(sp))
            continue;
        w.writeStartElement(QStringLiteral("Sonderausgaben"));
        w.writeAttribute(QStringLiteral("Uebermittlungs_Typ"), QString::fromLatin1(typen[typ]));
        w.writeTextElement(QStringLiteral("RefNr"), sp.Spender->LRefNr().trimmed());
        w.writeTextElement(QStringLiteral("Betrag"), betragPunkt(sp.Betrag));
        w.writeTextElement(QStringLiteral("vbPK"), sp.Spender->LvbPK().trimmed());
        w.writeEndElement();
    }
    // Closes the root element. Only now is rumpf complete and may be appended.
    w.writeEndElement();
    xml += rumpf;
    const QString ordner = Ordner();
    if (!QDir().mkpath(ordner))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner));
    FFileName = ordner + QStringLiteral("SPENDEN_") + QString::number(FBis_Datum.year()) + u'_' + QString::number(ref) + QStringLiteral(".xml");
    schreiben(FFileName, xml);
}

void TFONSpendenMgr::UploadXMLFile()
{
    brauchtHausfinanzamt();
    // With the web service switched off this returns quietly: the XML file stays in the export
    // folder and nothing is sent. The dialog's button then reads "erstellen" instead of
    // "übertragen".
    if (!FHausfinanzamt->fFON_Webservice)
        return;
    TFONUploader up;
    up.Teilnehmerkennung = FHausfinanzamt->LFON_Teilnehmerkenn().trimmed();
    up.Benutzerkennung = FHausfinanzamt->LFON_Benutzerkennung().trimmed();
    up.Pin = FHausfinanzamt->LFON_PIN().trimmed();
    up.Test = FHausfinanzamt->fFON_NurTest;
    // Sends whatever FFileName names. CreatebPKFile sets the same field, so the upload has to
    // follow directly on CreateXMLFile.
    up.Items.Add(TFONUploadItem{FFileName, 30, QStringLiteral("Spenden ") + QString::number(FBis_Datum.year())});
    up.AskUpload();
}

// ---------------------------------------------------------------- dialog

TfmFONSpenden::TfmFONSpenden(QWidget* owner) : TFormBaseDetail(owner), FMgr(std::make_unique<TFONSpendenMgr>())
{
    setObjectName(QStringLiteral("fmFONSpenden"));
    // OK reports and closes; the dialog holds no record of its own to start anew.
    SetMode(dmChange);
    SetCaption(QStringLiteral("Spenden für FinanzOnline"));
    auto* box = new QVBoxLayout(this);
    lbCaption = new QLabel(this);
    box->addWidget(lbCaption);
    lvDaten = new QTreeWidget(this);
    lvDaten->setObjectName(QStringLiteral("lvDaten"));
    lvDaten->setRootIsDecorated(false);
    lvDaten->setHeaderLabels({QStringLiteral("RefNr"), QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Geb. Datum"),
                              QStringLiteral("vbPk SA"), QStringLiteral("Betrag")});
    lvDaten->setContextMenuPolicy(Qt::CustomContextMenu);
    box->addWidget(lvDaten);
    lbSumme = new QLabel(this);
    lbSummeGueltig = new QLabel(this);
    box->addWidget(lbSumme);
    box->addWidget(lbSummeGueltig);
    edProtokoll = new QPlainTextEdit(this);
    edProtokoll->setReadOnly(true);
    edProtokoll->setMaximumHeight(90);
    box->addWidget(edProtokoll);
    auto* knoepfe = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("bPK Export"), this);
    nbOk = new QPushButton(QStringLiteral("&übertragen"), this);
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addWidget(Button1);
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    box->addLayout(knoepfe);
    resize(640, 480);
    ConnectGuarded(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { DoCancel(); });
    auto* popup = new QMenu(this);
    const std::pair<const char*, TSpendeUebermittlungs_Typ> eintraege[] = {
        {"Änderungsübermittlung", suAendern}, {"Stornoübermittlung", suStorno}, {"Einzelübermittlung", suErst}};
    for (const auto& [text, typ] : eintraege) {
        QAction* a = popup->addAction(QString::fromUtf8(text));
        // The type is copied into the lambda under a new name, since C++17 does not let a lambda
        // capture a structured binding directly.
        ConnectGuarded(a, &QAction::triggered, [this, t = typ] { EinzelnUebermitteln(t); });
    }
    // Has no handler: choosing it just closes the menu.
    popup->addAction(QStringLiteral("Abbrechen"));
    connect(lvDaten, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& p) {
        // EinzelnUebermitteln works on the current row, so without one there is no menu. The
        // position arrives in viewport coordinates and is mapped from there.
        if (lvDaten->currentItem())
            popup->popup(lvDaten->viewport()->mapToGlobal(p));
    });
}

TfmFONSpenden::~TfmFONSpenden() = default;

void TfmFONSpenden::FormShow()
{
    TFormBaseDetail::FormShow();
    const QString fmt = QStringLiteral("dd.MM.yyyy");
    lbCaption->setText(QStringLiteral("Spenden für das Jahr ") + FMgr->Von_Datum().toString(fmt) + QStringLiteral(" - ") + FMgr->Bis_Datum().toString(fmt));
    if (!FMgr->Hausfinanzamt()) {
        // Every step needs the home tax office: without it the dialog only says so.
        Button1->setEnabled(false);
        nbOk->setEnabled(false);
        UiServices().MessageDlg(QStringLiteral("Hausfinanzamt Österreich fehlt!"), mtError, mbOKOnly, 0);
        return;
    }
    // Loading comes before filling, because the rows point into the loaded list. Without a home
    // tax office neither happens; the table stays empty and so the context menu cannot open
    // either.
    FMgr->LoadSpenden();
    fuellen();
    nbOk->setText(FMgr->Hausfinanzamt()->fFON_Webservice ? QStringLiteral("&übertragen") : QStringLiteral("&erstellen"));
}

void TfmFONSpenden::fuellen()
{
    lvDaten->clear();
    Currency summe, gueltig;
    for (const TSpende& sp : FMgr->Spenden()) {
        if (sp.Betrag == Currency())
            continue;
        const TSpender& d = *sp.Spender;
        const QDate geb = geburtsdatum(d);
        const QString gebText = geb.isValid() ? geb.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
        auto* it = new QTreeWidgetItem(lvDaten, {d.LRefNr().trimmed(), d.LVorname().trimmed(), d.LNachname().trimmed(), gebText,
                                                 d.fvbPK_OK ? QStringLiteral("OK") : QStringLiteral("!!!FEHLT!!!"), tausender(sp.Betrag)});
        // Keeps the address of the list element for EinzelnUebermitteln. It holds as long as
        // FSpenden is not changed, which is why this runs only once the load is complete.
        it->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(&sp)));
        it->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        summe += sp.Betrag;
        if (d.fvbPK_OK)
            gueltig += sp.Betrag;
    }
    lbSumme->setText(QStringLiteral("Gesamtsumme: ") + tausender(summe) + QStringLiteral(" EUR"));
    lbSummeGueltig->setText(QStringLiteral("Summe OK: ") + tausender(gueltig) + QStringLiteral(" EUR"));
    edProtokoll->setPlainText(FMgr->Meldungen().join(u'\n'));
}

void TfmFONSpenden::Button1Click()
{
    FMgr->VAlidatebPK();
    FMgr->CreatebPKFile();
    UiServices().MessageDlg(FMgr->FileName() + QStringLiteral("\r\nwurde erstellt."), mtInformation, mbOKOnly, 0);
}

void TfmFONSpenden::Save()
{
    TFormBaseDetail::Save();
    // The checks repeat at the start of CreateXMLFile. An exception in any step stops the ones
    // after it, so nothing is uploaded if the file could not be written.
    FMgr->ValidateXML();
    FMgr->CreateXMLFile(suErst);
    FMgr->UploadXMLFile();
}

void TfmFONSpenden::EinzelnUebermitteln(TSpendeUebermittlungs_Typ typ)
{
    QTreeWidgetItem* it = lvDaten->currentItem();
    if (!it)
        return;
    // Turns the number stored by fuellen back into the pointer. It is the original element of the
    // manager's list, as CreateXMLFile needs for its comparison by address.
    const auto* sp = reinterpret_cast<const TSpende*>(it->data(0, Qt::UserRole).value<quintptr>());
    FMgr->ValidateXML();
    FMgr->CreateXMLFile(typ, sp);
    FMgr->UploadXMLFile();
}

namespace FONSpenden {

namespace {
// Shared by Installieren and Entfernen, so that the entry is removed under the same key it was
// added with.
const char kSpendenBefehl[] = "Finanzonline1";
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kSpendenBefehl), [](TfmMainFibu* main) {
        // The dialog lives on the stack for the length of ShowModal; its manager and the loaded
        // donations go with it, so each opening starts from a new load.
        TfmFONSpenden f(main);
        f.ShowModal();
    });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kSpendenBefehl)); }

} // namespace FONSpenden
