/*
 * Lists, for one month and one kind of tax file, which clients have XML files on disk and whether
 * these changed since they were last consolidated. The dialog copies its month and kind into the
 * manager in Neuladen; Laden then probes the folder of each client in MandantenListe, and
 * listeAufbauen puts the resulting Items into the tree, row i showing Items[i]. Selection rests on
 * comparing a file's time stamp with the time in the client's ".kon" file, which Ausfuehren writes
 * and the next Laden reads. The numeric values of the item types serve both as array indexes and,
 * plus one, as column numbers, so the enum, the arrays and the header labels have to stay in step.
 */
#include "app/consolidation/XMLKonsolidierung.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Section name shared by Laden and Ausfuehren. If the two differed, Laden would find no time and
// select the files again.
const QString kAbschnitt = QStringLiteral("XMLKonsolidierung");
// Used for writing and reading the status time. It has no milliseconds, which is why Ausfuehren
// passes KonsDate through this format too before comparing it with what it read back.
const QString kZeitFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString kAnzeigeFormat = QStringLiteral("dd.MM.yy hh:mm:ss");

// The time of a status file: as written, or in ISO 8601.
QDateTime zeitLesen(const QString& text)
{
    // Empty text gives an invalid time, which callers treat as "not consolidated yet".
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QDateTime z = QDateTime::fromString(t, kZeitFormat);
    if (!z.isValid())
        z = QDateTime::fromString(t, Qt::ISODate);
    return z;
}

// The time stamp of a file that can be opened for reading; none otherwise.
QDateTime zeitstempel(const QString& pfad)
{
    // The open serves only as a test of readability; the time itself comes from the file's
    // directory entry.
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QFileInfo(pfad).lastModified();
}

// Decides which file types belong to a kind, so that the ZM file of a client neither lists nor
// selects it while the UVA kind is shown, and the other way round.
bool gezaehlt(TXMLKonsolidierungsArt art, TXMLKonsolidierungItemType typ)
{
    switch (art) {
    case xaU30:
        return typ == xiU30 || typ == xiU31 || typ == xiRZ || typ == xiUEB;
    case xaE1a:
        return typ == xiE1a;
    case xaU1:
        return typ == xiU1;
    }
    return false;
}

// The list's columns: "Mandant", then "letzte" and the file types in their order, "Zeitraum".
constexpr int kSpalteZeitraum = 1 + XMLKonsolidierungItemTypen;

} // namespace

QString TXMLKonsolidierungItem::GetDisplayText(TXMLKonsolidierungItemType typ, bool kons) const
{
    if (kons) {
        // Slot xiAll holds the last consolidation; the other slots hold file times.
        const QDateTime letzte = LetzteKonsolidierung[xiAll];
        if (typ == xiAll)
            return letzte.isValid() ? letzte.toString(kAnzeigeFormat) : QString();
        const QDateTime z = LetzteKonsolidierung[typ];
        if (!z.isValid())
            return {};
        // With a consolidation at 10:00:00, a file of 11:00:00 shows its own time, while one of
        // 09:00:00 or exactly 10:00:00 shows "konsolidiert". Without a valid consolidation the
        // file's time is shown.
        return !letzte.isValid() || z > letzte ? z.toString(kAnzeigeFormat) : DONE_TEXT();
    }
    if (typ == xiAll)
        return {};
    const QString& pfad = Dateiname[typ];
    // Asks the disk at the moment of display, so a file deleted since Laden already reads "nicht
    // vorhanden".
    const QFileInfo f(pfad);
    return !pfad.isEmpty() && f.exists() ? f.lastModified().toString(kAnzeigeFormat) : NONE_TEXT();
}

QString TXMLKonsolidierungMgr::Praefix(TXMLKonsolidierungItemType typ)
{
    // Each file type has a prefix of exactly two characters, two blanks for xiU1; xiAll has none
    // because it stands for no file.
    switch (typ) {
    case xiU1:
        return QStringLiteral("  ");
    case xiU30:
        return QStringLiteral("UV");
    case xiU31:
        return QStringLiteral("SB");
    case xiRZ:
        return QStringLiteral("RZ");
    case xiE1a:
        return QStringLiteral("ZM");
    case xiUEB:
        return QStringLiteral("UM");
    case xiAll:
        break;
    }
    return {};
}

QString TXMLKonsolidierungMgr::KonsPraefix(TXMLKonsolidierungsArt art)
{
    return art == xaU1 ? QStringLiteral("U1-") : art == xaU30 ? QStringLiteral("U30-") : QStringLiteral("E1a-");
}

QString TXMLKonsolidierungMgr::KonsUnterordner(TXMLKonsolidierungsArt art)
{
    return art == xaU1 ? QStringLiteral("KON-U1") : art == xaU30 ? QStringLiteral("KON-U3x") : QStringLiteral("KON-E1a");
}

QString TXMLKonsolidierungMgr::periode(int monat) const
{
    // A month from 1 to 12 replaces the month of Monat but keeps its year: with Monat in March
    // 2026, 7 gives "202607" and 0 gives "202603".
    if (monat >= 1 && monat <= 12)
        return Monat.toString(QStringLiteral("yyyy")) + QString::number(monat).rightJustified(2, u'0');
    return Monat.toString(QStringLiteral("yyyyMM"));
}

QString TXMLKonsolidierungMgr::XmlDatei(int32_t mandant, TXMLKonsolidierungItemType typ, int monat) const
{
    // For client 12, xiU30 and March 2026 this gives RootDir + "12/UV202603.xml". RootDir must end
    // with a separator, since none is added here.
    return RootDir + QString::number(mandant) + u'/' + Praefix(typ) + periode(monat) + QStringLiteral(".xml");
}

QString TXMLKonsolidierungMgr::StatusDatei(int32_t mandant, int monat) const
{
    // The name depends on Art, so each kind keeps its own consolidation time per client and month,
    // for example "12/U30-202603.kon" beside "12/E1a-202603.kon".
    return RootDir + QString::number(mandant) + u'/' + KonsPraefix(Art) + periode(monat) + QStringLiteral(".kon");
}

void TXMLKonsolidierungMgr::Laden()
{
    // Destroys the previous items; pointers or references into Items do not survive a reload.
    Items.clear();
    for (const QString& code : MandantenListe) {
        // Text that is not a number becomes 0 and is dropped unless a folder "0" exists.
        const int32_t mandant = code.trimmed().toInt();
        if (!QDir(RootDir + QString::number(mandant)).exists())
            continue;
        auto item = std::make_unique<TXMLKonsolidierungItem>();
        item->Mandant = mandant;
        const QString status = StatusDatei(mandant, 0);
        // Without a status file the xiAll time stays invalid, and the test further down then
        // selects the client for any file that counts.
        if (QFileInfo::exists(status)) {
            const TIniFile ini(status);
            item->LetzteKonsolidierung[xiAll] = zeitLesen(ini.ReadString(kAbschnitt, QStringLiteral("Datum"), QString()));
            item->DateinameKons = ini.ReadString(kAbschnitt, QStringLiteral("Datei"), QString());
            item->KonsolDir = ini.ReadString(kAbschnitt, QStringLiteral("Dir"), QString());
        }
        bool vorhanden = false;
        // Starts after xiAll, whose slot already holds the consolidation time and must not be
        // overwritten.
        for (int t = xiU30; t <= xiUEB; ++t) {
            const auto typ = TXMLKonsolidierungItemType(t);
            const QString pfad = XmlDatei(mandant, typ, 0);
            item->LetzteKonsolidierung[typ] = {};
            item->Info = Monat.toString(QStringLiteral("yyyy/MM"));
            if (!QFileInfo::exists(pfad) || !gezaehlt(Art, typ))
                continue;
            vorhanden = true;
            item->Dateiname[typ] = pfad;
            const QDateTime z = zeitstempel(pfad);
            item->LetzteKonsolidierung[typ] = z;
            const QDateTime letzte = item->LetzteKonsolidierung[xiAll];
            // Selects unless both times are valid and the consolidation is at least as late as the
            // file. One newer file is enough: with a consolidation at 10:00:00, files of 09:00:00
            // and 10:30:00 select the client.
            if (!(letzte.isValid() && z.isValid() && letzte >= z))
                item->Ausgewaehlt = true;
        }
        // A client without a counted file is discarded here, status file or not. After the move
        // item is empty.
        if (vorhanden)
            Items.push_back(std::move(item));
    }
}

bool TXMLKonsolidierungMgr::HasSelectedItems() const
{
    return std::any_of(Items.begin(), Items.end(), [](const auto& i) { return i->Ausgewaehlt; });
}

void TXMLKonsolidierungMgr::Ausfuehren()
{
    // Taken once, so the file name and the status files of one run carry the same time.
    KonsDate = UiServices().Now();
    // The quoted parts are literal text: 2 April 2026, 08:05 gives "K_02_04_2026__08_05.xml".
    DateiName = KonsDate.toString(QStringLiteral("'K_'dd_MM_yyyy'__'hh_mm")) + QStringLiteral(".xml");
    SubDir = KonsUnterordner(Art);
    const QString ordner = ExportDir + QStringLiteral("EAFON/") + QString::number(AktMandant) + u'/';
    // Comes before the first status file is written, so a failure here marks no client as
    // consolidated.
    if (!QDir().mkpath(ordner))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
    // Name and folder are set in memory for unselected items too; only selected ones get them
    // written to disk.
    for (auto& item : Items) {
        item->DateinameKons = DateiName;
        item->KonsolDir = ordner + SubDir + u'/';
    }
    for (auto& item : Items) {
        if (!item->Ausgewaehlt)
            continue;
        // Items from Laden have Monat 0, which leads to the same file name Laden reads. If the
        // check below throws, clients handled earlier in the loop keep their new status.
        const QString datei = StatusDatei(item->Mandant, item->Monat);
        TIniFile ini(datei);
        ini.WriteString(kAbschnitt, QStringLiteral("Datum"), KonsDate.toString(kZeitFormat));
        ini.WriteString(kAbschnitt, QStringLiteral("Datei"), item->DateinameKons);
        ini.WriteString(kAbschnitt, QStringLiteral("Dir"), item->KonsolDir);
        // A status file that did not take the time would select the files again unnoticed.
        if (zeitLesen(TIniFile(datei).ReadString(kAbschnitt, QStringLiteral("Datum"), QString())) != zeitLesen(KonsDate.toString(kZeitFormat)))
            throw Exception(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(datei)));
    }
}

TfmXMLBrowserD::TfmXMLBrowserD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmXMLBrowserD"));
    SetCaption(QStringLiteral("FinanzOnline XML Übersicht"));
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    haupt->addLayout(kopf);
    auto* l = new QLabel(QStringLiteral("Datum:"), this);
    edDatum = new QLineEdit(this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    edDatum->setMaximumWidth(90);
    l->setBuddy(edDatum);
    kopf->addWidget(l);
    kopf->addWidget(edDatum);
    rbUVA = new QRadioButton(QStringLiteral("UVA/SB/RZ"), this);
    rbUVA->setObjectName(QStringLiteral("rbUVA"));
    rbZM = new QRadioButton(QStringLiteral("ZM"), this);
    rbZM->setObjectName(QStringLiteral("rbZM"));
    // Set before the toggled handlers are connected; otherwise it would start a reload while
    // lvDaten does not exist yet.
    rbUVA->setChecked(true);
    kopf->addWidget(rbUVA);
    kopf->addWidget(rbZM);
    kopf->addStretch(1);
    lbErgebnis = new QLabel(this);
    lbErgebnis->setObjectName(QStringLiteral("lbErgebnis"));
    haupt->addWidget(lbErgebnis);
    lvDaten = new QTreeWidget(this);
    lvDaten->setObjectName(QStringLiteral("lvDaten"));
    lvDaten->setRootIsDecorated(false);
    // The order must follow the enum: type t stands in column 1 + t, so xiRZ (4) is column 5 and
    // "Zeitraum" comes last as column 8.
    lvDaten->setHeaderLabels({QStringLiteral("Mandant"), QStringLiteral("letzte"), QStringLiteral("U1"), QStringLiteral("UVA"),
                              QStringLiteral("SB"), QStringLiteral("RZ"), QStringLiteral("ZM"), QStringLiteral("UEB"),
                              QStringLiteral("Zeitraum")});
    lvDaten->setContextMenuPolicy(Qt::CustomContextMenu);
    haupt->addWidget(lvDaten, 1);
    pmDatei = new QMenu(this);
    miBetrachten = pmDatei->addAction(QStringLiteral("Betrachten"));
    miKopieren = pmDatei->addAction(QStringLiteral("Pfad in Zwischenablage kopieren"));
    // Offered by the dialog's design, but it has no command behind it.
    miUebertragen = pmDatei->addAction(QStringLiteral("Übertragen"));
    miUebertragen->setVisible(false);
    miSchliessen = pmDatei->addAction(QStringLiteral("&Schließen"));
    auto* unten = new QHBoxLayout;
    haupt->addLayout(unten);
    unten->addStretch(1);
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    unten->addWidget(nbSchliessen);
    connect(nbSchliessen, &QPushButton::clicked, this, [this] { close(); });
    connect(miSchliessen, &QAction::triggered, this, [this] { close(); });
    connect(miBetrachten, &QAction::triggered, this, [this] { Application().Guard(this, [this] { Betrachten(FPfad); }); });
    connect(miKopieren, &QAction::triggered, this, [this] { PfadKopieren(FPfad); });
    connect(lvDaten, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Kept in a member because the menu's actions fire later, when the position is no longer
        // known. An empty path means no menu.
        FPfad = PfadBei(pos);
        if (FPfad.isEmpty())
            return;
        // The file may have gone since the list was filled.
        miKopieren->setEnabled(QFileInfo::exists(FPfad));
        // The position is relative to the viewport, not to the whole widget with its header.
        pmDatei->popup(lvDaten->viewport()->mapToGlobal(pos));
    });
    // Switching the kind makes both buttons emit toggled; reacting only to the one turned on
    // reloads once.
    connect(rbUVA, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            Application().Guard(this, [this] { Neuladen(); });
    });
    connect(rbZM, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            Application().Guard(this, [this] { Neuladen(); });
    });
    // A month typed digit by digit reloads only once it is complete.
    connect(edDatum, &QLineEdit::textChanged, this, [this](const QString& t) {
        // "03.2026" has seven characters; "3.2026" has six and does not reload.
        if (t.trimmed().size() == 7)
            Application().Guard(this, [this] { Neuladen(); });
    });
    // The client list is read here and not in Neuladen, so a reload looks for new files but not
    // for new clients.
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        FMgr.MandantenListe << QString::number(m.fCode);
    // With no client open, AktMandant stays 0.
    if (dbMandant && FibuInfo && FibuInfo->Mandant())
        FMgr.AktMandant = FibuInfo->Mandant()->fCode;
    FMgr.Art = xaU30;
    {
        // The seven characters set here would otherwise trigger a reload of their own before the
        // one below.
        const QSignalBlocker still(edDatum);
        edDatum->setText(UiServices().Now().date().toString(QStringLiteral("MM.yyyy")));
    }
    Neuladen();
    resize(860, 420);
}

TfmXMLBrowserD::~TfmXMLBrowserD() = default;

void TfmXMLBrowserD::FormActivate()
{
    TFormBaseDetail::FormActivate();
    // Picks up files written while another window was in front. The check boxes are set afresh as
    // well.
    Neuladen();
}

void TfmXMLBrowserD::Neuladen()
{
    // The controls are authoritative: Art, Monat and the folders set through Mgr() are overwritten
    // by each reload.
    FMgr.Art = rbZM->isChecked() ? xaE1a : xaU30;
    // "03.2026" becomes 1 March 2026; text that does not fit gives an invalid date.
    FMgr.Monat = QDate::fromString(QStringLiteral("01.") + edDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    FMgr.ExportDir = ProgExportOrdner;
    FMgr.RootDir = ProgExportOrdner + QStringLiteral("FBFON/");
    FMgr.Laden();
    listeAufbauen();
}

void TfmXMLBrowserD::listeAufbauen()
{
    // Hides columns 1 to 7 first, so that those of the previously shown kind do not remain.
    for (int c = 1; c <= XMLKonsolidierungItemTypen; ++c)
        lvDaten->setColumnHidden(c, true);
    lvDaten->setColumnWidth(0, 100);
    const std::vector<TXMLKonsolidierungItemType> sichtbar =
        FMgr.Art == xaE1a ? std::vector<TXMLKonsolidierungItemType> {xiE1a} : std::vector<TXMLKonsolidierungItemType> {xiU30, xiU31, xiRZ, xiUEB};
    for (const TXMLKonsolidierungItemType t : sichtbar) {
        lvDaten->setColumnHidden(1 + int(t), false);
        lvDaten->setColumnWidth(1 + int(t), 100);
    }
    if (FMgr.Items.empty()) {
        lbErgebnis->setText(QStringLiteral("Keine Ausgangsdaten gefunden!"));
        lvDaten->clear();
        return;
    }
    lbErgebnis->setText(QStringLiteral("Folgende Dateien vorhanden:"));
    // Rows are reused in order; surplus rows go.
    while (lvDaten->topLevelItemCount() > int(FMgr.Items.size()))
        delete lvDaten->takeTopLevelItem(lvDaten->topLevelItemCount() - 1);
    // Row and item share the index, and PfadBei relies on it; sorting the tree would break the
    // link.
    for (size_t i = 0; i < FMgr.Items.size(); ++i) {
        const TXMLKonsolidierungItem& item = *FMgr.Items[i];
        QTreeWidgetItem* z = lvDaten->topLevelItem(int(i));
        if (!z)
            z = new QTreeWidgetItem(lvDaten);
        z->setText(0, QString::number(item.Mandant));
        // Hidden columns are filled too. Types outside the kind have an empty path and so read
        // "nicht vorhanden".
        for (int t = xiAll; t <= xiUEB; ++t)
            z->setText(1 + t, item.GetDisplayText(TXMLKonsolidierungItemType(t), false));
        z->setText(kSpalteZeitraum, item.Info);
        z->setCheckState(0, item.Ausgewaehlt ? Qt::Checked : Qt::Unchecked);
    }
}

QString TfmXMLBrowserD::PfadBei(const QPoint& pos) const
{
    QTreeWidgetItem* z = lvDaten->itemAt(pos);
    const int spalte = lvDaten->columnAt(pos.x());
    // Accepts columns 2 to 7, the file types; the client, "letzte" and "Zeitraum" columns have no
    // file, nor has the space below the last row.
    if (!z || spalte < 1 + int(xiU1) || spalte > 1 + int(xiUEB))
        return {};
    const int i = lvDaten->indexOfTopLevelItem(z);
    if (i < 0 || i >= int(FMgr.Items.size()) || z->text(spalte) == TXMLKonsolidierungItem::NONE_TEXT())
        return {};
    // Reverses the column rule: column 5 gives index 4, the RZ file.
    return FMgr.Items[size_t(i)]->Dateiname[size_t(spalte - 1)];
}

void TfmXMLBrowserD::Betrachten(const QString& pfad)
{
    pmDatei->close();
    // Opening is tried only if the file still exists; both failures end in the same message.
    if (!QFileInfo::exists(pfad) || !OpenDoc(pfad))
        throw Exception(QStringLiteral("Die Datei konnte nicht geöffnet werden."));
}

void TfmXMLBrowserD::PfadKopieren(const QString& pfad)
{
    QClipboard* c = QGuiApplication::clipboard();
    c->clear();
    c->setText(QDir::toNativeSeparators(pfad));
}

namespace XMLKonsolidierung {

void Zeigen(QWidget* owner)
{
    // The form recycler keeps the one window and brings it to the front again.
    TFormBaseDetail::CreateOrShowModeless(TFormClass::Of<TfmXMLBrowserD>(), owner, nullptr);
}

} // namespace XMLKonsolidierung
