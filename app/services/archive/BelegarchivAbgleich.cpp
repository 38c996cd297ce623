/*
 * Compares the bookings in the FIBU with the documents in the archive, keeps the entries that
 * disagree and can push the FIBU state to the archive. A search fills the lists from both sides,
 * checks them against each other through the manager's document cache and notes itself in
 * letzteSuche; a correction runs only after the search that belongs to it. Both write CSV
 * snapshots into a temporary folder and collect their names for the protocol mail. The form owns
 * one TBelegarchivAbgleich, starts its steps from buttons and redraws its trees from the lists
 * afterwards.
 */
#include "app/services/archive/BelegarchivAbgleich.h"

#include "app/services/archive/ArchivDokumentStatus.h"
#include "app/services/archive/ArchivProtokoll.h"
#include "app/services/archive/Archivista.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace {

// The journal headers carrying the barcode, over the index of external id and ID.
int buchungenMitBarcode(const QString& barcode)
{
    int anzahl = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // The key starts at the smallest possible ID, so that no header of this barcode lies before
    // it. The loop then runs until the barcode changes or reading gives a status other than 0.
    h.SetKeyExterneUIDID(barcode, std::numeric_limits<int32_t>::min());
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LExterneUID() == barcode; h.GetPB()->Next())
        ++anzahl;
    return anzahl;
}

QString belegartName(int32_t id)
{
    if (id == 0)
        return QString();
    TBelegart ba;
    ba.GetPB()->SetStatusFilter({4, 9});
    ba.SetKeyID(id);
    ba.GetPB()->Curr();
    return ba.GetPB()->status() == 0 ? ba.LBezeichnung() : QString();
}

QString jaNein(bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

// The parameters go by position, and the callers pass six or five of them, so a value can be left
// out only at the end.
void statusAendern(const QVariantList& p) { glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), p); }

// Ties the wait display to the scope, so it ends on every way out, exceptions included. An
// exception from WaitStop must not leave the destructor, as that would end the program.
struct Warten {
    Warten() { WaitStart(); }
    ~Warten()
    {
        try {
            WaitStop();
        } catch (...) {
        }
    }
};

} // namespace

// QTemporaryDir deletes its folder with all files when this object goes, so the snapshots can be
// mailed only while it lives. The manager is held by reference and has to outlive this object,
// whose destructor still calls it.
TBelegarchivAbgleich::TBelegarchivAbgleich(TArchivistaMgr& mgr)
    : FArchMgr(mgr), temp_dir(std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("BA_SyncXXXXXX"))))
{
}

// The cache sits in the manager, which lives on, so it is emptied here rather than left with the
// state of the last search.
TBelegarchivAbgleich::~TBelegarchivAbgleich() { FArchMgr.ClearBelegeCache(); }

QString TBelegarchivAbgleich::TempDir() const { return temp_dir->path(); }

// Leaves two things alone: op, which OPSuche empties itself, and filelist, so that the protocol
// mail can carry the snapshots of earlier searches and corrections too.
void TBelegarchivAbgleich::Leeren()
{
    journal.clear();
    belege.clear();
    FArchMgr.ClearBelegeCache();
}

// Appends to belege, so Leeren has to run before it. The two FIBU flags start as false and are set
// by the search that needs them.
void TBelegarchivAbgleich::BelegeLaden()
{
    WaitInit(0, 2, QStringLiteral("Durchsuche Belegarchiv"));
    WaitInfo(1, QStringLiteral("Durchsuche Belegarchiv"));
    const TArchivistaBelege liste = FArchMgr.BelegSuche(zbsAlle, QString(), true, true);
    WaitInfo(90, QStringLiteral("Daten aufbereiten..."));
    WaitInit(int64_t(0), int64_t(liste.size()) - 1, QStringLiteral("Belegarchiv..."));
    for (size_t i = 0; i < liste.size(); ++i) {
        WaitInfo(int64_t(i), liste[i]->Barcode());
        belege.push_back({liste[i]->Barcode(), liste[i]->Zuordenbar(), liste[i]->FIBUbezahlt(), false, false});
    }
}

// Works in steps that build on each other: read the journal headers with a barcode, load the
// documents, check each header against its document, then check the documents for bookings.
// Entries that agree are dropped, so the lists hold only what needs attention.
void TBelegarchivAbgleich::JournalSuche()
{
    Warten warten;
    Leeren();
    // Reset before any work: a search that fails halfway leaves incomplete lists, and
    // JournalKorrigieren then refuses them.
    letzteSuche = suKeine;
    {
        // Vouchers without a barcode have no document: the range starts after the empty one.
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyExterneUIDID(QStringLiteral(" "), std::numeric_limits<int32_t>::min());
        WaitInit(0, 0, QStringLiteral("Lade JornalHeader"));
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            const QString barcode = h.LExterneUID();
            if (barcode.trimmed().isEmpty())
                continue;
            WaitInfo(0, barcode);
            TAbgleichJournal j;
            j.JH_ID = int32_t(h.fID);
            j.Belegart = belegartName(h.fBelegart_ID);
            j.Barcode = barcode;
            journal.push_back(std::move(j));
        }
    }
    BelegeLaden();

    WaitInit(int64_t(0), int64_t(journal.size()), QStringLiteral("JournalHeader prüfen..."));
    std::vector<TAbgleichJournal> bleiben;
    for (size_t i = 0; i < journal.size(); ++i) {
        TAbgleichJournal& j = journal[i];
        WaitInfo(int64_t(i), QStringLiteral("Header ") + QString::number(i + 1));
        const int anzahl = buchungenMitBarcode(j.Barcode);
        // The cache only: the check sends no request to the archive server.
        TArchivistaBelegPtr beleg = FArchMgr.BelegByExterneUIDCached(j.Barcode, true);
        j.BelegVorhanden = bool(beleg);
        if (beleg) {
            j.gebucht = !beleg->Zuordenbar();
            TJournalHeader header;
            header.GetPB()->SetStatusFilter({4, 9});
            header.SetKeyID(j.JH_ID);
            header.GetPB()->Curr();
            // A trial run: the FIBU data goes into the cached document, and a field that then
            // differs from its received text is a metadata difference. Where the archive had
            // account 1200 and the header brings 1400, HasChanges is true, Metadaten becomes false
            // and GetChanges names both values. A header that can no longer be read leaves the
            // document as it is.
            if (header.GetPB()->status() == 0)
                ArchivFIBUDatenAusJournalHeader(*beleg, header, anzahl);
            j.Metadaten = !beleg->HasChanges();
            // The changes have to be copied before Revert, which takes the differences away.
            for (const auto& c : beleg->GetChanges())
                j.aenderungen.push_back(*c);
            // The document is shared through the cache, so the trial values must not stay in it.
            beleg->Revert();
            j.mehrfachbuchungFIBU = anzahl > 1;
            // Read after Revert, so it tells what the archive holds and not a value just
            // transferred; the line before tells what the FIBU says.
            j.mehrfachbuchungBELEG = beleg->FIBUmultiuse() > 0;
        }
        j.solveable = j.BelegVorhanden;
        // A header stays unless its document exists, is booked and carries the same data. It can
        // be moved out, as journal is replaced right after the loop.
        if (!(j.gebucht && j.BelegVorhanden && j.Metadaten))
            bleiben.push_back(std::move(j));
    }
    journal = std::move(bleiben);

    // The documents the archive marks booked while no journal header carries their barcode.
    WaitInit(int64_t(0), int64_t(belege.size()), QStringLiteral("Belege prüfen..."));
    std::vector<TAbgleichBeleg> belegeBleiben;
    for (size_t i = 0; i < belege.size(); ++i) {
        TAbgleichBeleg& b = belege[i];
        WaitInfo(int64_t(i), QStringLiteral("Beleg ") + QString::number(i + 1));
        // Only documents no longer assignable are looked up. Such a one stays in the list when 0
        // headers carry its barcode and drops out with 1 or more; an assignable one drops out
        // without a lookup.
        if (!b.zuordenbar)
            b.FibuGebucht = buchungenMitBarcode(b.Barcode) > 0;
        if (!b.zuordenbar && !b.FibuGebucht)
            belegeBleiben.push_back(b);
    }
    belege = std::move(belegeBleiben);
    letzteSuche = suJournal;
    Schnappschuss(QStringLiteral("JHv"), JournalZeilen());
    Schnappschuss(QStringLiteral("BAv"), BelegZeilen());
}

// Finds open items whose paid flag differs from that of their document, or that have no document.
// Each item is followed from its originating movement over the account movement to the journal
// header, from which the barcode is taken. Items where this chain breaks are left out.
void TBelegarchivAbgleich::OPSuche()
{
    bezahlte_EUID.clear();
    Warten warten;
    Leeren();
    op.clear();
    letzteSuche = suKeine;
    {
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyID(0);
        WaitInit(0, 0, QStringLiteral("Lade OP-Header"));
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0; o.GetPB()->Next()) {
            WaitInfo(0, QString::number(o.fID));
            TOPBewegung* ent = o.LEntstehung();
            if (!ent || ent->fKontoBew_ID == 0)
                continue;
            TBaseKontoBewegung kb;
            TBaseJournalHeader jh;
            if (!OPLiesID(kb, ent->fKontoBew_ID) || !OPLiesID(jh, kb.fJouHead_ID))
                continue;
            const QString barcode = jh.LExterneUID();
            if (barcode.trimmed().isEmpty())
                continue;
            TAbgleichOP e;
            e.OPH_ID = int32_t(o.fID);
            e.JH_ID = int32_t(jh.fID);
            e.Belegart = belegartName(o.fBelegart_ID);
            e.Barcode = barcode;
            e.Bezahlt = bool(o.fBezahlt);
            op.push_back(e);
            // Collected in capitals and looked up in capitals further down, so a different case
            // does not hide a payment. One paid item is enough for its barcode to count as paid.
            if (e.Bezahlt)
                bezahlte_EUID << barcode.toUpper();
        }
    }
    BelegeLaden();

    WaitInit(int64_t(0), int64_t(op.size()), QStringLiteral("OP-Header prüfen..."));
    std::vector<TAbgleichOP> bleiben;
    for (size_t i = 0; i < op.size(); ++i) {
        TAbgleichOP& e = op[i];
        WaitInfo(int64_t(i), QStringLiteral("Header ") + QString::number(i + 1));
        TArchivistaBelegPtr beleg = FArchMgr.BelegByExterneUIDCached(e.Barcode, true);
        e.BelegVorhanden = bool(beleg);
        if (beleg)
            e.BelegBezahlt = beleg->FIBUbezahlt();
        e.solveable = e.BelegVorhanden;
        // With the document present, paid against paid and unpaid against unpaid both drop out;
        // only a difference, either way round, stays. Without a document the item stays whatever
        // its flag is.
        if (!(e.BelegVorhanden && e.Bezahlt == e.BelegBezahlt))
            bleiben.push_back(e);
    }
    op = std::move(bleiben);

    WaitInit(int64_t(0), int64_t(belege.size()), QStringLiteral("Belege prüfen..."));
    std::vector<TAbgleichBeleg> belegeBleiben;
    for (size_t i = 0; i < belege.size(); ++i) {
        TAbgleichBeleg& b = belege[i];
        WaitInfo(int64_t(i), QStringLiteral("Beleg ") + QString::number(i + 1));
        // For an assignable document FibuBezahlt keeps its false, so one that the archive marks as
        // paid stays in the list: true against false. A booked one with a paid item gives true
        // against true and drops out.
        if (!b.zuordenbar)
            b.FibuBezahlt = bezahlte_EUID.contains(b.Barcode.toUpper());
        if (b.bezahlt != b.FibuBezahlt)
            belegeBleiben.push_back(b);
    }
    belege = std::move(belegeBleiben);
    letzteSuche = suOP;
    Schnappschuss(QStringLiteral("OPHv"), OPZeilen());
    Schnappschuss(QStringLiteral("BAv"), BelegZeilen());
}

// Corrects in one direction, from the FIBU to the archive: first the data of the listed headers,
// then the booking marks of documents that no header carries. An exception from one entry ends the
// run, so later entries are not handled and the closing snapshots are not written.
void TBelegarchivAbgleich::JournalKorrigieren()
{
    // After the open-item search the document list holds paid-flag mismatches, which must never
    // lose their booking assignment here.
    if (letzteSuche != suJournal)
        throw Exception(QStringLiteral("Bitte zuerst die Suche der Journal Header starten."));
    Warten warten;
    WaitInit(int64_t(0), int64_t(journal.size()), QStringLiteral("FIBU -> Belegarchiv"));
    WaitEnableAbort();
    for (size_t i = 0; i < journal.size(); ++i) {
        const TAbgleichJournal& j = journal[i];
        WaitInfo(int64_t(i), j.Barcode);
        // Headers without a document are skipped, as there is nothing to write to. The header is
        // named by its ID, so the barcode stays empty.
        if (j.BelegVorhanden)
            statusAendern({j.JH_ID, int(ascSchreiben), QString(), false, true, true});
    }
    WaitInit(int64_t(0), int64_t(belege.size()), QStringLiteral("Belegarchiv"));
    WaitEnableAbort();
    for (size_t i = 0; i < belege.size(); ++i) {
        const TAbgleichBeleg& b = belege[i];
        WaitInfo(int64_t(i), b.Barcode);
        // A voucher booked since the search keeps its document.
        if (buchungenMitBarcode(b.Barcode) > 0)
            continue;
        statusAendern({0, int(ascEntfernt), b.Barcode, true, true});
    }
    Schnappschuss(QStringLiteral("JHn"), JournalZeilen());
    Schnappschuss(QStringLiteral("BAn"), BelegZeilen());
}

void TBelegarchivAbgleich::OPKorrigieren()
{
    // The op list survives a journal search, so this check also keeps an old list from being
    // corrected after one.
    if (letzteSuche != suOP)
        throw Exception(QStringLiteral("Bitte zuerst die Suche der OP-Header starten."));
    Warten warten;
    WaitInit(int64_t(0), int64_t(op.size()), QStringLiteral("FIBU -> Belegarchiv"));
    WaitEnableAbort();
    for (size_t i = 0; i < op.size(); ++i) {
        const TAbgleichOP& e = op[i];
        WaitInfo(int64_t(i), e.Barcode);
        if (!e.BelegVorhanden)
            continue;
        // The open item is read again, so the flag of this moment decides and not the one from the
        // search: an item paid in between sends ascBezahlt. One that can no longer be read is
        // skipped.
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyID(e.OPH_ID);
        o.GetPB()->Curr();
        if (o.GetPB()->status() != 0)
            continue;
        statusAendern({e.JH_ID, int(o.fBezahlt ? ascBezahlt : ascUnbezahlt), e.Barcode, true, true});
    }
    Schnappschuss(QStringLiteral("OPHn"), OPZeilen());
    Schnappschuss(QStringLiteral("BAn"), BelegZeilen());
}

void TBelegarchivAbgleich::ProtokollSenden()
{
    ArchivProtokollMailen(filelist, QStringLiteral("Veltara FIBU Belegarchiv Abgleichprotokoll"), ArchivProtokollKopf(),
                          [](const QString& an, const QString& betreff, const QString& text, const QStringList& dateien, const QStringList& namen) {
                              EmailTo(an, betreff, text, &dateien, &namen, true, true);
                          });
}

void TBelegarchivAbgleich::Schnappschuss(const QString& praefix, const QStringList& zeilen)
{
    QTemporaryFile f(QDir(TempDir()).filePath(praefix + QStringLiteral("XXXXXX.csv")));
    // The file object ends with this method while the file is still needed for the mail; removal
    // is left to the temporary folder.
    f.setAutoRemove(false);
    if (!f.open())
        throw Exception(QStringLiteral("Die Protokolldatei in ") + TempDir() + QStringLiteral(" kann nicht angelegt werden."));
    f.write(zeilen.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    f.close();
    filelist << f.fileName();
}

// The three icon columns of the form stay empty here; their values follow as Ja or Nein in the
// columns ending in _TEXT. A header row must keep the 11 values of the heading. MB is "F", "B",
// "FB" or empty.
QStringList TBelegarchivAbgleich::JournalZeilen() const
{
    QStringList z{QStringLiteral("JH_ID;BA;Barcode;gebucht;Metadaten;Beleg vorhanden;MB;gebucht_TEXT;Metadaten_TEXT;Beleg_vorhanden_TEXT;solveable_TEXT")};
    for (const TAbgleichJournal& j : journal) {
        const QString mb = QString(j.mehrfachbuchungFIBU ? QStringLiteral("F") : QString()) + (j.mehrfachbuchungBELEG ? QStringLiteral("B") : QString());
        z << QStringList{QString::number(j.JH_ID), j.Belegart, j.Barcode, QString(), QString(), QString(), mb, jaNein(j.gebucht),
                         jaNein(j.Metadaten), jaNein(j.BelegVorhanden), jaNein(j.solveable)}
                 .join(u';');
        // Change rows follow their header and use the positions of the child rows in the form:
        // name in column 0, old value in 2, new value in 5.
        for (const TArchivistaFieldChange& c : j.aenderungen)
            z << QStringList{c.FieldName, QString(), c.Vorher, QString(), QStringLiteral("->"), c.Nachher}.join(u';');
    }
    return z;
}

QStringList TBelegarchivAbgleich::OPZeilen() const
{
    QStringList z{QStringLiteral("OPH_ID;BA;Barcode;bezahlt;Beleg bezahlt;Beleg vorhanden;gebucht_TEXT;Metadaten_TEXT;Beleg_vorhanden_TEXT;solveable_TEXT")};
    for (const TAbgleichOP& e : op)
        z << QStringList{QString::number(e.OPH_ID), e.Belegart, e.Barcode, jaNein(e.Bezahlt), jaNein(e.BelegBezahlt),
                         jaNein(e.BelegVorhanden), QString(), QString(), jaNein(e.BelegVorhanden), jaNein(e.solveable)}
                 .join(u';');
    return z;
}

// Both searches fill this list, but each sets only one flag: after the journal search FIBUbezahlt
// is Nein throughout, after the open-item search gebucht is.
QStringList TBelegarchivAbgleich::BelegZeilen() const
{
    QStringList z{QStringLiteral("Barcode;zuordenbar;bezahlt;gebucht;FIBUbezahlt")};
    for (const TAbgleichBeleg& b : belege)
        z << QStringList{b.Barcode, jaNein(b.zuordenbar), jaNein(b.bezahlt), jaNein(b.FibuGebucht), jaNein(b.FibuBezahlt)}.join(u';');
    return z;
}

TfmBelegarchivTools::TfmBelegarchivTools(TArchivistaMgr& mgr, QWidget* parent)
    : TFormBase(parent), FAbgleich(std::make_unique<TBelegarchivAbgleich>(mgr))
{
    setObjectName(QStringLiteral("fmBelegarchivTools"));
    setWindowTitle(QStringLiteral("fmBelegarchivTools"));
    auto* layout = new QVBoxLayout(this);
    auto* gruppe = new QGroupBox(QStringLiteral("FIBU - Archiv Beleg Syncronität"), this);
    auto* gl = new QVBoxLayout(gruppe);
    layout->addWidget(gruppe);
    // Only creates the tree; the caller adds it to the layout. The order of spalten has to match
    // the column numbers used in Anzeigen.
    auto baum = [&](const char* name, const QStringList& spalten) {
        auto* t = new QTreeWidget(gruppe);
        t->setObjectName(QString::fromLatin1(name));
        t->setHeaderLabels(spalten);
        t->setSortingEnabled(true);
        return t;
    };
    auto knopf = [&](const char* name, const QString& text, QHBoxLayout* zeile) {
        auto* b = new QPushButton(text, gruppe);
        b->setObjectName(QString::fromLatin1(name));
        zeile->addWidget(b);
        return b;
    };
    auto* jhZeile = new QHBoxLayout;
    jhZeile->addWidget(new QLabel(QStringLiteral("Journal Header"), gruppe));
    btnLoad = knopf("btnLoad", QStringLiteral("Suche starten"), jhZeile);
    btnFibuSync = knopf("btnFibuSync", QStringLiteral("korrigieren"), jhZeile);
    gl->addLayout(jhZeile);
    trJournalHeader = baum("trJournalHeader", {QStringLiteral("JH_ID"), QStringLiteral("BA"), QStringLiteral("Barcode"), QStringLiteral("gebucht"),
                                               QStringLiteral("Metadaten"), QStringLiteral("Beleg vorhanden"), QStringLiteral("MB")});
    gl->addWidget(trJournalHeader);
    auto* opZeile = new QHBoxLayout;
    opZeile->addWidget(new QLabel(QStringLiteral("OP Header"), gruppe));
    btnLoadOP = knopf("btnLoadOP", QStringLiteral("Suche starten"), opZeile);
    btnFIBUOPSync = knopf("btnFIBUOPSync", QStringLiteral("korrigieren"), opZeile);
    gl->addLayout(opZeile);
    trOPHeader = baum("trOPHeader", {QStringLiteral("OPH_ID"), QStringLiteral("BA"), QStringLiteral("Barcode"), QStringLiteral("bezahlt"),
                                     QStringLiteral("Beleg bezahlt"), QStringLiteral("Beleg vorhanden")});
    gl->addWidget(trOPHeader);
    trBelege = baum("trBelege", {QStringLiteral("Barcode"), QStringLiteral("zuordenbar"), QStringLiteral("bezahlt"), QStringLiteral("gebucht"),
                                 QStringLiteral("FIBUbezahlt")});
    gl->addWidget(trBelege);
    auto* unten = new QHBoxLayout;
    btnExpand = knopf("btnExpand", QStringLiteral("alle Aufklappen"), unten);
    btnCollapse = knopf("btnCollapse", QStringLiteral("alle Zufklappen"), unten);
    unten->addWidget(new QLabel(QStringLiteral("Filter:"), gruppe));
    edFilter = new QLineEdit(gruppe);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    unten->addWidget(edFilter);
    edExtBelegnummer = new QLineEdit(gruppe);
    edExtBelegnummer->setObjectName(QStringLiteral("edExtBelegnummer"));
    QAction* auswahl = edExtBelegnummer->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    auswahl->setObjectName(QStringLiteral("edExtBelegnummerSelect"));
    unten->addWidget(edExtBelegnummer);
    Button1 = knopf("Button1", QStringLiteral("zuordnung löschen"), unten);
    btnSend = knopf("btnSend", QStringLiteral("Protokoll senden"), unten);
    layout->addLayout(unten);

    connect(btnExpand, &QPushButton::clicked, trJournalHeader, &QTreeWidget::expandAll);
    connect(btnCollapse, &QPushButton::clicked, trJournalHeader, &QTreeWidget::collapseAll);
    // The document selection of the archive, the filter text as document-type filter.
    connect(auswahl, &QAction::triggered, this, [this] {
        ausfuehren([this] {
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                               {QVariant::fromValue<QObject*>(edExtBelegnummer), edFilter->text(), false, false});
        });
    });
    // The typed document loses its booking assignment (unless vouchers still carry it).
    connect(Button1, &QPushButton::clicked, this, [this] {
        ausfuehren([this] {
            const QString barcode = edExtBelegnummer->text().trimmed();
            if (barcode.isEmpty())
                throw Exception(QStringLiteral("Bitte zuerst die Belegnummer des Belegs eingeben."));
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), {0, int(ascEntfernt), barcode});
        });
    });

    connect(btnLoad, &QPushButton::clicked, this, [this] { ausfuehren([this] { FAbgleich->JournalSuche(); }); });
    connect(btnFibuSync, &QPushButton::clicked, this, [this] { ausfuehren([this] { FAbgleich->JournalKorrigieren(); }); });
    connect(btnLoadOP, &QPushButton::clicked, this, [this] { ausfuehren([this] { FAbgleich->OPSuche(); }); });
    connect(btnFIBUOPSync, &QPushButton::clicked, this, [this] { ausfuehren([this] { FAbgleich->OPKorrigieren(); }); });
    connect(btnSend, &QPushButton::clicked, this, [this] { ausfuehren([this] { FAbgleich->ProtokollSenden(); }); });
}

TfmBelegarchivTools::~TfmBelegarchivTools() = default;

// Wraps the button actions: an Exception is shown here because it must not leave a Qt slot. The
// trees are redrawn afterwards in that case too, as a failed search has already changed the lists.
void TfmBelegarchivTools::ausfuehren(const std::function<void()>& f)
{
    try {
        f();
    } catch (Exception& e) {
        TApplication::Instance().ShowException(e);
    }
    Anzeigen();
}

// Rebuilds all three trees from the lists, also those the last action did not touch, so selection
// and expansion are lost.
void TfmBelegarchivTools::Anzeigen()
{
    const QIcon ok = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon nein = style()->standardIcon(QStyle::SP_DialogCancelButton);
    const QIcon warnung = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    auto bild = [&](QTreeWidgetItem* it, int spalte, bool b) { it->setIcon(spalte, b ? ok : nein); };
    trJournalHeader->clear();
    for (const TAbgleichJournal& j : FAbgleich->journal) {
        auto* it = new QTreeWidgetItem(trJournalHeader, {QString::number(j.JH_ID), j.Belegart, j.Barcode});
        if (!j.solveable)
            it->setIcon(0, warnung);
        bild(it, 3, j.gebucht);
        bild(it, 4, j.Metadaten);
        bild(it, 5, j.BelegVorhanden);
        it->setText(6, QString(j.mehrfachbuchungFIBU ? QStringLiteral("F") : QString()) + (j.mehrfachbuchungBELEG ? QStringLiteral("B") : QString()));
        for (const TArchivistaFieldChange& c : j.aenderungen) {
            // The child row borrows the columns of its parent: the old value stands under Barcode
            // and the new one under Beleg vorhanden.
            auto* k = new QTreeWidgetItem(it);
            k->setText(0, c.FieldName);
            k->setText(2, c.Vorher);
            k->setText(4, QStringLiteral("->"));
            k->setText(5, c.Nachher);
        }
    }
    trOPHeader->clear();
    for (const TAbgleichOP& e : FAbgleich->op) {
        auto* it = new QTreeWidgetItem(trOPHeader, {QString::number(e.OPH_ID), e.Belegart, e.Barcode});
        if (!e.solveable)
            it->setIcon(0, warnung);
        bild(it, 3, e.Bezahlt);
        bild(it, 4, e.BelegBezahlt);
        bild(it, 5, e.BelegVorhanden);
    }
    trBelege->clear();
    for (const TAbgleichBeleg& b : FAbgleich->belege) {
        auto* it = new QTreeWidgetItem(trBelege, {b.Barcode});
        bild(it, 1, b.zuordenbar);
        bild(it, 2, b.bezahlt);
        bild(it, 3, b.FibuGebucht);
        bild(it, 4, b.FibuBezahlt);
    }
}
