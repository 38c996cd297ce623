/*
 * Lets the user choose target files and writes the client's accounts with their year-end balances,
 * or, in the derived dialog, a balance list from DAUtilities::Saldenliste. The installed commands
 * preset file names and open the dialog; FormShow then puts remembered names over them, nbOKClick
 * asks before a file is replaced, and Save does the writing. A master data row is a list filled by
 * column number in the order of kSpalten and joined by bmdZeile. Both Save methods need
 * AktBuchungsJahr, write through QSaveFile so that a target changes only at the commit, and report
 * failures as EBmdStammdatenExport.
 */
#include "app/yearexport/FBMDExportD.h"

#include "app/automation/DAUtilities.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/yearexport/KostenExport.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

QK_DECLARE_EXCEPTION(EBmdStammdatenExport, Exception);

namespace {

// The position in this list is the column number that partnerSpalten and StammdatenZeile use as an
// index, from 0 for "Ktonr" to 33 for "OP-Kennzeichen". A name inserted in the middle would put
// the values behind it under the wrong heading.
const char* const kSpalten[] = {"Ktonr", "Bezeichnung", "Matchcode", "Titel", "Branche", "Strasse", "Postltz", "Ort", "Kontaktperson", "Telefon-Nr",
                                "Telex/Telefax", "EMail", "Internet-Homepage", "Bankktonummer", "Bankleitzahl", "Swiftcode", "Bank-Ländercode",
                                "USt-ID-Nummer", "Zahlungsziel", "Skontoprozentsatz", "Skontotage", "Skontoprozentsatz 2", "Skontotage 2",
                                "Mahnsperre", "Mahnkosten", "Mahnverbuch-Kz", "Mahndatum", "Bonität", "Sammelkonto", "Staats-Bezeichnung",
                                "Kreditlimit", "Steuerprozentsatz", "USt-Code", "OP-Kennzeichen"};

// Every value followed by a TAB; a missing one is a blank. A TAB or line break inside a value
// would shift the columns and becomes a blank too.
QString bmdZeile(const QStringList& werte)
{
    // The result ends with a TAB and has no line break; the callers append one. The values "1000",
    // "" and "A" give 1000, TAB, blank, TAB, A, TAB.
    QString r;
    for (QString w : werte) {
        w.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        r += (w.isEmpty() ? QStringLiteral(" ") : w) + u'\t';
    }
    return r;
}

// Names the object and hands the same pointer back, so that a control can be created, named and
// stored in one expression. Ownership stays with the Qt parent given at creation.
template <class W>
W* bmdBenannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The highest dunning level of the account's open items.
int bonitaet(int32_t kontoID)
{
    // An account without open items keeps the level 0.
    int r = 0;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyRKonto(kontoID);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fKonto_ID == kontoID; h.GetPB()->Next())
        r = std::max(r, int(h.fMahnstufe));
    return r;
}

// The date of the run of the account's payment-run line (its first by the print order) when that
// run is a dunning run; blank for a payment or collection run, or without a line.
QString mahndatum(int32_t kontoID)
{
    TBaseZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // The zeros after the account place the search before its first line in print order. Only that
    // line is looked at, even if later ones belong to a dunning run.
    z.SetKeyDrucken(kontoID, 0, 0, 0);
    z.GetPB()->Get(9);
    if (z.GetPB()->status() != 0 || z.fKonto_ID != kontoID)
        return QString();
    TBaseZahlungsverkehr lauf;
    // A mode ID of -1 is turned away before the mode itself is asked for.
    if (!LiesID(lauf, z.fZahlungsverkehr_ID) || lauf.fZahlungsverkehrModus_ID == -1 || lauf.LZahlungsverkehrModus_Nr() != zvMahnung)
        return QString();
    // This date follows the user's short date format, unlike the fixed yyyyMMdd of the balance
    // file.
    return FormatDateTime(FormatSettings().ShortDateFormat, lauf.LDatum());
}

// One template serves customers and suppliers, as both offer the methods called here. The list
// must reach at least to column 30. Whatever is not found, from the partner itself down to its
// bank's country, leaves its column empty, and bmdZeile later writes a blank for it.
template <class P>
void partnerSpalten(P* p, QStringList& w)
{
    TBaseAdresse* a = p ? p->LAdresse() : nullptr;
    w[1] = a ? a->LFirmenname_1().trimmed() : QString();
    w[2] = a ? a->LMatchcode().trimmed() : QString();
    if (a) {
        if (TBaseAnrede* an = a->LAnrede())
            w[3] = an->LAnrede().trimmed();
        w[5] = a->LStrasse().trimmed();
        w[6] = a->LPlz().trimmed();
        w[7] = a->LOrt().trimmed();
        if (TBaseAnsprechpartner* ap = a->LFuehrenderAnsprechpartner())
            w[8] = ap->LNachname().trimmed();
        w[9] = a->LTelefon_1().trimmed();
        w[10] = a->LTelex().trimmed() + a->LFax().trimmed();
        w[11] = a->LE_Mail().trimmed();
        w[12] = a->LHomepage().trimmed();
        w[29] = a->LNation_Code().trimmed();
    }
    // Branch, bank, UID number, terms and collective account are reached through the partner, not
    // through the address, so they are filled even when there is no address.
    if (TBaseBranche* b = p ? p->LBranche() : nullptr)
        w[4] = b->LBezeichnung().trimmed();
    if (TBaseAdresseBank* bank = p ? p->LAdresse_Bank() : nullptr) {
        w[13] = bank->LBankkonto().trimmed();
        if (TBaseBank* bk = bank->LBank()) {
            w[14] = bk->LBlz().trimmed();
            w[15] = bk->LSwiftcode().trimmed();
            if (TBaseNation* n = bk->LNation())
                w[16] = n->LISO_Code().trimmed();
        }
    }
    if (TBaseAdresseUIDNR* u = p ? p->LUIDNR() : nullptr)
        w[17] = u->LUID_Nummer().trimmed();
    // Without payment terms the five columns stay blank, which differs from terms of zero days,
    // written as "0".
    if (TBaseZahlungsbedingung* z = p ? p->LZahlungsbedingung() : nullptr) {
        w[18] = QString::number(z->fNettotage);
        w[19] = TKostenExport::BetragText(Currency(z->fSkontoprozent_1));
        w[20] = QString::number(z->fSkontotage_1);
        w[21] = TKostenExport::BetragText(Currency(z->fSkontoprozent_2));
        w[22] = QString::number(z->fSkontotage_2);
    }
    if (TBaseBereich* b = p ? p->LBereich() : nullptr)
        if (TBaseSachkonto* s = b->LSammelkonto())
            w[28] = s->LKtonr().trimmed();
    if (p)
        w[30] = TKostenExport::BetragText(p->LKreditlimit());
}

} // namespace

QString TfmBMDExportD::StammdatenKopf()
{
    QStringList k;
    // The names hold umlauts stored as UTF-8 and must be decoded as such; Save later turns the
    // whole text into ANSI.
    for (const char* s : kSpalten)
        k << QString::fromUtf8(s);
    return bmdZeile(k);
}

QString TfmBMDExportD::StammdatenZeile(TKonto& konto)
{
    const TKontoart art = konto.LKontoart_Nr();
    // G/L accounts fill all 34 columns. Rows of the other kinds end after the credit limit in
    // column 30, as tax rate, VAT code and open-item mark are set only in the G/L branch. That
    // branch depends on the longer list when it writes to 31 through 33.
    QStringList w(art == kaSachkonto ? 34 : 31);
    w[0] = konto.LKtonr().trimmed();
    if (art == kaKundenkonto) {
        TBaseKunde* k = konto.LKunde();
        partnerSpalten(k, w);
        if (k) {
            // Three outcomes: blank when no dunning block is recorded, "0" when the recorded one
            // is msKeineSperre, and "2" for any other.
            if (k->fMahnsperre_ID != 0)
                w[23] = k->LMahnsperre_Nr() == msKeineSperre ? QStringLiteral("0") : QStringLiteral("2");
            const bool spesen = k->fMahnspesenverrech, zinsen = k->fVerzugszinsenverrech;
            // The code joins two switches: "0" when expenses and interest are both charged, "1"
            // for expenses alone, "2" for interest alone and "3" for neither.
            w[24] = spesen && zinsen ? QStringLiteral("0") : spesen ? QStringLiteral("1") : zinsen ? QStringLiteral("2") : QStringLiteral("3");
        }
        w[25] = QStringLiteral("0");
        w[26] = mahndatum(konto.fID);
        w[27] = QString::number(bonitaet(konto.fID));
    } else if (art == kaLieferantenkonto) {
        partnerSpalten(konto.LLieferant(), w);
    } else if (TBaseSachkonto* s = konto.LSachkonto()) {
        w[1] = s->LBezeichnung().trimmed();
        w[2] = s->LMatchcode().trimmed();
        // An account without a VAT rate record keeps a blank rate, while its VAT code is still
        // written.
        if (TBaseMwstProzent* p = s->LMwst_Prozent())
            w[31] = TKostenExport::BetragText(Currency(p->fProzentsatz));
        // Input tax gives "2", output tax "1" and anything else "0".
        w[32] = s->LMwst_Art_Nr() == maVorsteuer ? QStringLiteral("2") : s->LMwst_Art_Nr() == maUmsatzsteuer ? QStringLiteral("1") : QStringLiteral("0");
        w[33] = QStringLiteral("0");
    }
    return bmdZeile(w);
}

// The ntcs flag changes the object name, the second label and the name under which the inputs are
// remembered, and it hides the first row. The controls are created in both variants, so the shared
// methods can read either field without a test.
TfmBMDExportD::TfmBMDExportD(QWidget* owner, bool ntcs) : TFormBaseDetail(owner)
{
    setObjectName(ntcs ? QStringLiteral("fmBMDNTCSExportD") : QStringLiteral("fmBMDExportD"));
    SetMode(dmChange);
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    box->addLayout(form);
    edStammDaten = bmdBenannt(new QLineEdit(this), "edStammDaten");
    edStammDaten->setMaxLength(254);
    nbStammDaten = bmdBenannt(new QPushButton(QStringLiteral("..."), this), "nbStammDaten");
    edBuchungsErfassung = bmdBenannt(new QLineEdit(this), "edBuchungsErfassung");
    edBuchungsErfassung->setMaxLength(254);
    nbBuchungsErfassung = bmdBenannt(new QPushButton(QStringLiteral("..."), this), "nbBuchungsErfassung");
    // The order of the pairs sets the row numbers of the form: master data is row 0, which the
    // ntcs variant hides below.
    for (auto [e, b, titel] : {std::tuple {edStammDaten, nbStammDaten, "Stammdaten:"},
                               std::tuple {edBuchungsErfassung, nbBuchungsErfassung, ntcs ? "Salden:" : "Jahressalden:"}}) {
        // Without a focus policy the "..." buttons are passed over by the Tab key, which moves
        // from one name field to the next.
        b->setFocusPolicy(Qt::NoFocus);
        auto* z = new QHBoxLayout;
        z->addWidget(e, 1);
        z->addWidget(b);
        form->addRow(QString::fromLatin1(titel), z);
    }
    if (ntcs)
        form->setRowVisible(0, false);
    nbOK = bmdBenannt(new QPushButton(QStringLiteral("&OK"), this), "nbOK");
    nbOK->setDefault(true);
    nbCancel = bmdBenannt(new QPushButton(QStringLiteral("&Abbrechen"), this), "nbCancel");
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);
    auto* speichern = bmdBenannt(new QAction(QStringLiteral("Speichern"), this), "miSpeichern");
    speichern->setShortcut(QKeySequence(Qt::Key_F12));
    // With the window context F12 and Escape work whichever field has the focus. They lead to the
    // same calls as the two buttons, so the question about existing files is not bypassed by the
    // key.
    speichern->setShortcutContext(Qt::WindowShortcut);
    addAction(speichern);
    auto* abbrechen = bmdBenannt(new QAction(QStringLiteral("Abbrechen"), this), "miAbbrechen");
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    abbrechen->setShortcutContext(Qt::WindowShortcut);
    addAction(abbrechen);
    ConnectGuarded(speichern, &QAction::triggered, [this] { nbOKClick(); });
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbStammDaten, &QPushButton::clicked, [this] { dateiWaehlen(edStammDaten, QStringLiteral("Export Stammdaten")); });
    ConnectGuarded(nbBuchungsErfassung, &QPushButton::clicked, [this] { dateiWaehlen(edBuchungsErfassung, QStringLiteral("Export Buchungserfassung ")); });
    // both names come back for every user
    pcBMDExport = std::make_unique<TPropCollector>(ntcs ? QStringLiteral("BMDNTCSExport") : QStringLiteral("BMDExport"), false);
    // A blank stored value is ignored when loading, so the name preset by the command survives
    // when nothing has been remembered yet. The second field below follows the same rule.
    pcBMDExport->Add(
        QStringLiteral("edStammDaten.Text"), [this] { return edStammDaten->text(); }, [this](const QString& v) {
            if (!v.trimmed().isEmpty())
                edStammDaten->setText(v);
        },
        1);
    pcBMDExport->Add(
        QStringLiteral("edBuchungsErfassung.Text"), [this] { return edBuchungsErfassung->text(); }, [this](const QString& v) {
            if (!v.trimmed().isEmpty())
                edBuchungsErfassung->setText(v);
        },
        1);
    resize(560, sizeHint().height());
}

// A std::unique_ptr needs the complete type to delete its object, and TPropCollector is complete
// here through its header.
TfmBMDExportD::~TfmBMDExportD() = default;

QString TfmBMDExportD::fileName() const { return edStammDaten->text(); }
void TfmBMDExportD::setFileName(const QString& name) { edStammDaten->setText(name); }
QString TfmBMDExportD::fileNameBucherf() const { return edBuchungsErfassung->text(); }
void TfmBMDExportD::setFileNameBucherf(const QString& name) { edBuchungsErfassung->setText(name); }

void TfmBMDExportD::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("Export für BMD"));
    // The commands set their default names before ShowModal, and this loading comes afterwards, so
    // a remembered name wins over the default.
    pcBMDExport->Load({1});
}

void TfmBMDExportD::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    // The names are saved without a look at the close action, so they are kept whatever it says.
    pcBMDExport->Save({1});
}

void TfmBMDExportD::dateiWaehlen(QLineEdit* feld, const QString& titel)
{
    TFileDialogRequest r;
    r.save = true;
    r.title = titel;
    r.filter = QStringLiteral("Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*");
    r.initialDir = QFileInfo(feld->text().trimmed()).path();
    r.fileName = feld->text().trimmed();
    // A cancelled dialog leaves the field as it was. A chosen name without a suffix gets ".txt",
    // so "Stammer" becomes "Stammer.txt", while "Stammer.csv" is kept.
    if (UiServices().FileDialog(r)) {
        QString name = r.fileName;
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".txt");
        feld->setText(name);
    }
}

void TfmBMDExportD::nbOKClick()
{
    // Each existing target needs its own Yes; any other answer returns before DoOk and the inputs
    // stay as they are. An empty name does not exist as a file and raises no question, which also
    // covers the hidden field of the ntcs variant. Save is the one to refuse empty names.
    for (QLineEdit* e : {edStammDaten, edBuchungsErfassung}) {
        const QString name = QDir::fromNativeSeparators(e->text().trimmed());
        if (QFileInfo::exists(name)
            && UiServices().MessageDlg(QStringLiteral("Datei: '") + QDir::toNativeSeparators(name) + QStringLiteral("'") +
                                           QStringLiteral(" existiert bereits! Wollen Sie die vorhandene Datei ersetzen?"),
                                       mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbCancel), 0)
                   != mrYes)
            return;
    }
    DoOk();
}

void TfmBMDExportD::Save()
{
    TFormBaseDetail::Save();
    const QString stamm = QDir::fromNativeSeparators(edStammDaten->text().trimmed());
    const QString buch = QDir::fromNativeSeparators(edBuchungsErfassung->text().trimmed());
    // Names and fiscal year are checked before a folder or file is created, so a refused run
    // leaves nothing behind.
    if (stamm.isEmpty() || buch.isEmpty())
        throw EBmdStammdatenExport(QStringLiteral("Bitte beide Dateinamen angeben."));
    if (!AktBuchungsJahr)
        throw EBmdStammdatenExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    WaitStart();
    auto stop = qScopeGuard([] { WaitStop(); });
    WaitSetStaticText(QStringLiteral("Export BMD-Daten"));
    for (const QString& d : {stamm, buch})
        QDir().mkpath(QFileInfo(d).path());
    QSaveFile fs(stamm), fb(buch);
    // Both files are opened before the accounts are read, so an unwritable target shows at once
    // and not after the long walk.
    for (QSaveFile* f : {&fs, &fb})
        if (!f->open(QIODevice::WriteOnly))
            throw EBmdStammdatenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(f->fileName()), f->errorString()));
    QString ts = StammdatenKopf() + QStringLiteral("\r\n");
    QString tb = bmdZeile({QStringLiteral("satzart"), QStringLiteral("konto"), QStringLiteral("belegdat"), QStringLiteral("buchdat"), QStringLiteral("belegnr"),
                           QStringLiteral("betrag"), QStringLiteral("symbol"), QStringLiteral("bucod")}) +
                 QStringLiteral("\r\n");
    // The last day of the fiscal year serves as both document and booking date of each balance
    // line.
    const QString datum = AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("yyyyMMdd"));
    int nr = 0, schritt = 0;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    // The walk starts at the customer accounts with an empty number and runs to the end of the key
    // without testing the kind. Account kinds that sort behind the customers are therefore
    // included.
    k.SetKeyKontoart(kaKundenkonto, QString());
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        WaitInfoLazy(++schritt, k.LKtonr().trimmed());
        ts += StammdatenZeile(k) + QStringLiteral("\r\n");
        // Each account visited has its master data row by now; the balance file takes only G/L
        // accounts whose balance is not zero.
        if (k.LKontoart_Nr() != kaSachkonto)
            continue;
        const Currency saldo = k.LSaldo();
        if (saldo == Currency())
            continue;
        // The number is raised only for lines that are written, so skipped accounts leave no gap.
        // The balance keeps its sign, and the last column repeats the direction: 500 goes out with
        // "1", -500 with "2".
        tb += bmdZeile({QStringLiteral("0"), k.LKtonr().trimmed(), datum, datum, QString::number(++nr), TKostenExport::BetragText(saldo), QStringLiteral("BB"),
                        saldo > Currency() ? QStringLiteral("1") : QStringLiteral("2")}) +
              QStringLiteral("\r\n");
    }
    // Both texts are converted and written in full before either file is committed. A failure here
    // leaves both earlier files in place.
    for (auto [f, t] : {std::pair {&fs, &ts}, std::pair {&fb, &tb}}) {
        const QByteArray b = StrToAnsi(*t);
        if (f->write(b) != b.size())
            throw EBmdStammdatenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(f->fileName()), f->errorString()));
    }
    // The balances are committed first; if that fails, the master data file is not committed and
    // its earlier version remains.
    if (!fb.commit() || !fs.commit())
        throw EBmdStammdatenExport(QStringLiteral("Die BMD-Dateien können nicht geschrieben werden."));
}

TfmBMDNTCSExportD::TfmBMDNTCSExportD(QWidget* owner) : TfmBMDExportD(owner, true) { }

void TfmBMDNTCSExportD::Save()
{
    // Calls the base form directly and not TfmBMDExportD::Save, which would insist on a master
    // data name, hidden in this dialog, and write the two text files.
    TFormBaseDetail::Save();
    const QString buch = QDir::fromNativeSeparators(edBuchungsErfassung->text().trimmed());
    if (buch.isEmpty())
        throw EBmdStammdatenExport(QStringLiteral("Bitte einen Dateinamen angeben."));
    if (!AktBuchungsJahr)
        throw EBmdStammdatenExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    WaitStart();
    auto stop = qScopeGuard([] { WaitStop(); });
    WaitSetStaticText(QStringLiteral("Export BMD-Daten"));
    WaitInit(0, 1, QStringLiteral("Export BMD-Daten"));
    // Every G/L account: a range of "0" to "0" would hold only numbers starting with 0.
    const QString text = DAUtilities::Saldenliste(AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("yyyyMMdd")), QStringLiteral("S"),
                                                  QString(), QString(), 3);
    // The list is already complete at this point, so an exception while it is built touches
    // neither folder nor file.
    QDir().mkpath(QFileInfo(buch).path());
    QSaveFile f(buch);
    const QByteArray b = StrToAnsi(text);
    // The three steps depend on their order: a failed opening or a partial write stops the chain
    // before the commit, and an existing file keeps its content.
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit())
        throw EBmdStammdatenExport(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(buch), f.errorString()));
}

namespace BmdStammdatenExport {

namespace {
// These keys are used both to insert and to remove the commands, so they stand here once for the
// two functions.
const char kBefehl[] = "miExtrasExportBMD5x";
const char kNtcsBefehl[] = "miExtrasExportBMDNTCSBilanz";
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu* main) {
        // The dialog lives on the stack although it has a parent. It is destroyed when the command
        // ends, which also takes it out of the parent's children, so it is not deleted a second
        // time.
        TfmBMDExportD f(main);
        const QDir bmd(QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("BMD")));
        f.setFileName(bmd.filePath(QStringLiteral("Stammer") + QStringLiteral(".txt")));
        f.setFileNameBucherf(bmd.filePath(QStringLiteral("Buer") + QStringLiteral(".txt")));
        f.ShowModal();
    });
    FMainFibuModulBefehle().insert(QString::fromLatin1(kNtcsBefehl), [](TfmMainFibu* main) {
        TfmBMDNTCSExportD f(main);
        const QDir bmd(QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(QStringLiteral("BMD")));
        // Only the balance name is preset, since this dialog does not show the master data row.
        f.setFileNameBucherf(bmd.filePath(QStringLiteral("Bilanz") + QStringLiteral(".csv")));
        f.ShowModal();
    });
}

void Entfernen()
{
    // Each command inserted by Installieren needs its counterpart here, or it would stay in the
    // main window's list.
    FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl));
    FMainFibuModulBefehle().remove(QString::fromLatin1(kNtcsBefehl));
}

} // namespace BmdStammdatenExport
