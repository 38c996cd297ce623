/*
 * Lets the user map a table's fields to the columns of a text file and keeps that mapping in an
 * ini description of his own beside the standard one. The rows of the user list are the mapping
 * while it is edited: text 0 is the column, a number such as "07" or a range such as "001-010",
 * and text 1 is the field. TabellenLaden reads both descriptions, SektionLaden fills the lists and
 * the preview for one table, the editing methods change the rows, and Speichern writes them back.
 * Without a delimiter the columns are ranges; the free functions compute new ranges on copies, and
 * BereicheUebernehmen puts them into the rows.
 */
#include "app/initext/FImportExportIniConfig.h"

#include "app/initext/FExport.h"
#include "app/services/QxrLibDatei.h"
#include "app/services/QxrLibText.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtCore/QMimeData>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace IniText {

namespace {

// The hyphen alone tells the two forms of a column apart: "07" is a column number, "001-010" a
// range of character positions.
bool IstBereich(const QString& c) { return c.contains(u'-'); }

// Splits at the first hyphen and ignores spaces around the numbers. If either part is no number,
// both results become -1, so a caller need test only one of them. A text without a hyphen gives
// the same number twice: "7" yields 7 and 7.
void BereichVon(const QString& c, int& from, int& to)
{
    const qsizetype p = c.indexOf(u'-');
    bool a = false, b = false;
    from = c.left(p).trimmed().toInt(&a);
    to = c.mid(p + 1).trimmed().toInt(&b);
    if (!a || !b)
        from = to = -1;
}

} // namespace

// Cuts a line by ranges that count from 1 and include both ends. Text between two ranges and
// behind the last one becomes a piece of its own, so nothing of the line is lost in the preview.
// "ABCDEFGHIJ" with 003-004 and 007-008 gives AB, CD, EF, GH and IJ. The ranges must ascend;
// without ranges the whole line is one piece.
QStringList ZeileInSpaltenTeilen(const QString& line, const QStringList& bereiche)
{
    if (bereiche.isEmpty())
        return {line};
    QStringList r;
    int ende = 0;
    for (const QString& c : bereiche) {
        if (!IstBereich(c))
            continue;
        int from = 0, to = 0;
        BereichVon(c, from, to);
        // ende is the last position already handed out, also counted from 1, which makes it the
        // 0-based index of the next character. With ende 4 and from 7 the gap is 7 - 4 - 1 = 2
        // characters, positions 5 and 6.
        if (from - ende - 1 > 0)
            r << line.mid(ende, from - ende - 1);
        r << line.mid(from - 1, std::max(to - from + 1, 0));
        ende = to;
    }
    if (line.size() > ende)
        r << line.mid(ende);
    return r;
}

// Checks only that the captions have the form the delimiter setting asks for, numbers with a
// delimiter and ranges without one; whether the ranges fit together is left to SpaltenPruefen. An
// empty result means no error, which also holds for an empty list.
QString SpaltenformPruefen(const QStringList& captions, bool festeBreite)
{
    for (const QString& c : captions) {
        if (!festeBreite && IstBereich(c))
            return QStringLiteral("Die Spalten-Nummer ist nicht numerisch!\r\nDie benutzerdefinierte Ini-Datei ist inkonsistent.");
        if (festeBreite && !IstBereich(c))
            return QStringLiteral("Die Spalten-Nummer ist rein numerisch!\r\nDie benutzerdefinierte Ini-Datei ist inkonsistent.");
    }
    return QString();
}

// Wants strictly ascending ranges in list order; gaps are allowed. After 001-010 a range starting
// at 10 is refused, one starting at 11 or 15 passes. The test for -1 comes first so that
// unreadable numbers get their own message and not the one about overlapping.
QString SpaltenPruefen(const QStringList& bereiche)
{
    int vorher = 0;
    for (const QString& c : bereiche) {
        int from = 0, to = 0;
        BereichVon(c, from, to);
        if (from < 0)
            return QStringLiteral("Die Spalten sind nicht numerisch!");
        if (from > to || from <= vorher || from < 1)
            return QStringLiteral("Die Spalten überlappen sich oder die Anfangsspalte ist größer als die Endspalte!");
        vorher = to;
    }
    return QString();
}

// Keeps the positions: entry i belongs to caption i, and an unreadable caption stays in the list
// as -1 to -1. Callers rely on this when they use a row's index in the result.
QList<TBereich> BereicheLesen(const QStringList& captions)
{
    QList<TBereich> r;
    for (const QString& c : captions) {
        TBereich b;
        BereichVon(c, b.von, b.bis);
        r << b;
    }
    return r;
}

// The padding to three digits is more than looks: BereicheUebernehmen sorts the rows by this text,
// and only with equal widths does text order match the order of the numbers. Unpadded, "9-12"
// would come after "10-20".
QStringList BereicheText(const QList<TBereich>& b)
{
    QStringList r;
    for (const TBereich& x : b)
        r << QStringLiteral("%1-%2").arg(x.von, 3, 10, QLatin1Char('0')).arg(x.bis, 3, 10, QLatin1Char('0'));
    return r;
}

namespace {

// A moved field keeps within the line and never ends before it starts.
void begrenzen(TBereich& b, int laenge)
{
    // The second step has the last word, so the start wins over the line length: 15-25 in a line
    // of 20 becomes 15-20, while a field starting at 25 is left one column wide, 25-25.
    b.bis = std::min(b.bis, laenge);
    b.bis = std::max(b.bis, b.von);
}

} // namespace

// Moves the chosen field to start at s and takes its width along as far as there is room. No
// result means a bad index or a start inside another field. The fields come back in their old
// order even if the chosen one now lies before others, so gewaehlt stays valid and the caller has
// to sort.
std::optional<QList<TBereich>> StartVerschieben(QList<TBereich> b, int gewaehlt, int s, int laenge)
{
    if (gewaehlt < 0 || gewaehlt >= b.size())
        return std::nullopt;
    s = std::min(s, laenge);
    int e = std::min(s + (b[gewaehlt].bis - b[gewaehlt].von), laenge);
    // Only a start strictly inside another field is refused. One exactly on another field's start
    // passes and is treated as an insertion below. The chosen field is left out of the test, so
    // its start may move within its own old range.
    for (int i = 0; i < b.size(); ++i)
        if (i != gewaehlt && b[i].von < s && s <= b[i].bis)
            return std::nullopt;
    // Only the first field starting at or after s matters, hence the break at the end of the body.
    // This relies on the fields being in ascending order.
    for (int i = 0; i < b.size(); ++i) {
        if (b[i].von < s)
            continue;
        if (b[i].von == s) {
            // Insertion before a field with the same start: that field and those behind it move
            // right by the width of the moved one. With 1-10, 11-20, 21-30 in a line of 30 and the
            // third moved to 11, d is 20 - 11 + 1 = 10, the second becomes 21-30 and the third
            // 11-20.
            const int d = e - s + 1;
            for (int k = i; k < b.size(); ++k)
                if (k != gewaehlt) {
                    b[k].von += d;
                    b[k].bis += d;
                    begrenzen(b[k], laenge);
                }
        } else if (i != gewaehlt) {
            // the moved field ends right before the next one
            e = std::min(b[i].von - 1, laenge);
        }
        break;
    }
    b[gewaehlt] = {s, std::max(e, s)};
    return b;
}

// Sets an absolute end, held between the field's own start and the line length. The fields behind
// it move only if the new end runs into the next one, and then all by the same amount, which keeps
// the gaps between them. With 1-10, 11-20, 31-40 and a new end of 15 in a long line, d is 5 and
// the others become 16-25 and 36-45.
QList<TBereich> EndeSetzen(QList<TBereich> b, int gewaehlt, int e, int laenge)
{
    if (gewaehlt < 0 || gewaehlt >= b.size())
        return b;
    TBereich& g = b[gewaehlt];
    g.bis = std::max(g.von, std::min(e, laenge));
    if (gewaehlt + 1 < b.size() && g.bis >= b[gewaehlt + 1].von) {
        const int d = g.bis + 1 - b[gewaehlt + 1].von;
        for (int k = gewaehlt + 1; k < b.size(); ++k) {
            b[k].von += d;
            b[k].bis += d;
            begrenzen(b[k], laenge);
        }
    }
    return b;
}

// Moves the end by d columns and, unlike EndeSetzen, takes the fields behind it along in both
// directions, so shrinking a field closes up the rest: 1-10, 11-20 with d = -1 becomes 1-9, 10-19.
QList<TBereich> EndeSchieben(QList<TBereich> b, int gewaehlt, int d, int laenge)
{
    if (gewaehlt < 0 || gewaehlt >= b.size())
        return b;
    TBereich& g = b[gewaehlt];
    // Leaves at least one column for each field that follows. In a line of 30 with two fields
    // behind the chosen one, its end stops at 28.
    const int neu = std::max(g.von, std::min(g.bis + d, laenge - int(b.size() - 1 - gewaehlt)));
    // The step is taken from the limited end and not from d, so the fields behind stand still once
    // the chosen one has reached its limit.
    const int schritt = neu - g.bis;
    g.bis = neu;
    for (int k = gewaehlt + 1; k < b.size(); ++k) {
        b[k].von += schritt;
        b[k].bis += schritt;
        begrenzen(b[k], laenge);
    }
    return b;
}

// Makes ranges for count new fields, each ten columns wide, beginning right behind the last range:
// after 011-020 two new fields get 021-030 and 031-040, and in an empty list the first gets
// 001-010. It looks at the last entry only, so the list has to be in the order of its ranges.
QStringList BereicheAnhaengen(const QStringList& bereiche, int count)
{
    QStringList r;
    int ende = 0;
    if (!bereiche.isEmpty()) {
        int from = 0;
        BereichVon(bereiche.last(), from, ende);
    }
    for (int i = 0; i < count; ++i) {
        r << QStringLiteral("%1-%2").arg(ende + 1, 3, 10, QLatin1Char('0')).arg(ende + 10, 3, 10, QLatin1Char('0'));
        ende += 10;
    }
    return r;
}

namespace {

// A caption as the description writes it: "7" for "07", "1-10" for "001-010".
QString GeschriebeneSpalte(const QString& caption)
{
    if (!IstBereich(caption))
        return QString::number(caption.toInt());
    int from = 0, to = 0;
    BereichVon(caption, from, to);
    return QStringLiteral("%1-%2").arg(from).arg(to);
}

} // namespace

// Builds the complete text of the user's description: [common] from the dialog's settings, the
// edited table from spalten, and the other tables from the user's present text. The standard
// description sets which sections appear and in what order, so a user section with a name it does
// not have is not carried over.
QStringList UserBeschreibung(const QStringList& standard, const QStringList& user, const TIECommon& common, const QString& tabelle,
                             bool zweiteSektion, const QMap<QString, QString>& spalten)
{
    QStringList r{QStringLiteral("[common]"), QStringLiteral("OEM2Ansi=") + WahrText(common.OEM2Ansi),
                  QStringLiteral("MitKopfZeile=") + WahrText(common.MitKopfzeile),
                  QStringLiteral("FeldTrennZeichen=") + TrennzeichenText(common.Del), QStringLiteral("DezimalZeichen=") + common.DPCh,
                  QStringLiteral("TausenderTrennZeichen=") + (common.DPCh == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",")),
                  QString()};
    const QList<TSektion> userSektionen = Sektionen(user);
    for (const TSektion& s : Sektionen(standard)) {
        if (s.name.compare(QLatin1String("common"), Qt::CaseInsensitive) == 0)
            continue;
        // The name Mahnart can stand for two sections, so for it the name is not enough and
        // zweite() has to agree as well. Without that test, saving one of them would also
        // overwrite the other with the same fields.
        const bool mahnart = s.name.compare(QLatin1String("Mahnart"), Qt::CaseInsensitive) == 0;
        if (s.name.compare(tabelle, Qt::CaseInsensitive) == 0 && (!mahnart || s.zweite() == zweiteSektion)) {
            QStringList eintraege;
            // Goes through the standard's fields and looks each one up, so the entries are written
            // in the standard's order whatever the order of the rows. Fields without a column are
            // left out.
            for (const QString& e : FelderZerlegen(s.felder))
                if (const QString c = spalten.value(EintragName(e)); !c.isEmpty())
                    eintraege << EintragName(e) + u'=' + GeschriebeneSpalte(c);
            // With no field mapped the section is dropped whole, which is how clearing the user
            // list and saving takes a table out of the user's description.
            if (!eintraege.isEmpty())
                r << standard.at(s.index) << standard.value(s.index + 1) << FelderZeile(eintraege) << QString();
            continue;
        }
        for (const TSektion& u : userSektionen)
            if (u.name.compare(s.name, Qt::CaseInsensitive) == 0 && (!mahnart || u.zweite() == s.zweite())) {
                // A section copied unchanged keeps "=" between field and column; it reads the same.
                r << user.at(u.index) << user.value(u.index + 1) << LangeZeileUmbrechen(QStringLiteral("Felder=") + u.felder) << QString();
                break;
            }
    }
    while (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

} // namespace IniText

using namespace IniText;

namespace {

// Fills a list from "field and column" entries. A numbered entry goes to the place of its number
// if the list already reaches that far, else to the end; a range is appended as it comes. A value
// that is neither, such as 0, gets no row. Numbers are padded to two digits, the ends of a range
// to three.
void FeldlisteFuellen(QTreeWidget* view, const QStringList& entries, bool mitDummy)
{
    view->clear();
    for (const QString& e : entries) {
        const QString wert = EintragWert(e), name = EintragName(e);
        bool zahl = false;
        const int n = wert.toInt(&zahl);
        if (zahl && n >= 1) {
            auto* item = new QTreeWidgetItem({QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), name});
            if (n - 1 < view->topLevelItemCount())
                view->insertTopLevelItem(n - 1, item);
            else
                view->addTopLevelItem(item);
        } else if (wert.contains(u'-')) {
            const qsizetype p = wert.indexOf(u'-');
            view->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("%1-%2")
                                                           .arg(wert.left(p).toInt(), 3, 10, QLatin1Char('0'))
                                                           .arg(wert.mid(p + 1).toInt(), 3, 10, QLatin1Char('0')),
                                                       name}));
        }
    }
    // The Dummy row can be copied or dragged into the user list like a field, to mark a column of
    // the file that is to be skipped. Speichern leaves such rows out.
    if (mitDummy)
        view->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("99"), QStringLiteral("Dummy")}));
}

} // namespace

// Builds the window in code and connects it; data are first read in FormShow. Buttons and
// shortcuts lead to the same methods, so a change of behaviour belongs there and not in the
// connections.
TfmImportExportIniConfig::TfmImportExportIniConfig(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImportExportIniConfig"));
    fTitel = QStringLiteral("Import/Export.Ini-Konfiguration");
    setWindowTitle(fTitel);
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    rbImport = new QRadioButton(QStringLiteral("&Import"), this);
    rbImport->setObjectName(QStringLiteral("rbImport"));
    rbImport->setChecked(true);
    rbExport = new QRadioButton(QStringLiteral("&Export"), this);
    rbExport->setObjectName(QStringLiteral("rbExport"));
    oben->addWidget(rbImport);
    oben->addWidget(rbExport);
    oben->addWidget(new QLabel(QStringLiteral("T&rennzeichen:"), this));
    cxTrennzeichen = new QComboBox(this);
    cxTrennzeichen->setObjectName(QStringLiteral("cxTrennzeichen"));
    cxTrennzeichen->addItems({QStringLiteral("TAB"), QStringLiteral(";"), QStringLiteral(","), QStringLiteral("|"), QStringLiteral("Kein")});
    oben->addWidget(cxTrennzeichen);
    oben->addWidget(new QLabel(QStringLiteral("De&zimalzeichen:"), this));
    cxDezimalZeichen = new QComboBox(this);
    cxDezimalZeichen->setObjectName(QStringLiteral("cxDezimalZeichen"));
    cxDezimalZeichen->addItems({QStringLiteral(","), QStringLiteral(".")});
    oben->addWidget(cxDezimalZeichen);
    cbOem2Ansi = new QCheckBox(QStringLiteral("OEM <-> &Ansi:"), this);
    cbOem2Ansi->setObjectName(QStringLiteral("cbOem2Ansi"));
    cbMitKopfZeile = new QCheckBox(QStringLiteral("&Kopfzeile:"), this);
    cbMitKopfZeile->setObjectName(QStringLiteral("cbMitKopfZeile"));
    oben->addWidget(cbOem2Ansi);
    oben->addWidget(cbMitKopfZeile);
    // Three characters and the limit of 999 match the three-digit ranges of the list. The event
    // filter is what makes the edits work at all: there is no signal connected to them, their
    // values are taken over when the focus leaves.
    const auto spalte = [this, oben](const char* name, const char* text) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(3);
        e->setMaximumWidth(50);
        e->setValidator(new QIntValidator(0, 999, e));
        e->setEnabled(false);
        e->installEventFilter(this);
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(e);
        oben->addWidget(l);
        oben->addWidget(e);
        return e;
    };
    edFeldStart = spalte("edFeldStart", "Spalte&1:");
    edFeldEnde = spalte("edFeldEnde", "Spalte&2:");
    oben->addStretch(1);
    haupt->addLayout(oben);
    auto* mitte = new QGridLayout;
    mitte->addWidget(new QLabel(QStringLiteral("&Tabellen:"), this), 0, 0);
    mitte->addWidget(new QLabel(QStringLiteral("&Original-Felder:"), this), 0, 1);
    mitte->addWidget(new QLabel(QStringLiteral("&User-Felder:"), this), 0, 3);
    lxDateiListe = new QListWidget(this);
    lxDateiListe->setObjectName(QStringLiteral("lxDateiListe"));
    mitte->addWidget(lxDateiListe, 1, 0);
    const auto liste = [this](const char* name) {
        auto* v = new QTreeWidget(this);
        v->setObjectName(QString::fromLatin1(name));
        v->setColumnCount(2);
        v->setHeaderLabels({QStringLiteral("Spalte"), QStringLiteral("Feld")});
        v->setRootIsDecorated(false);
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return v;
    };
    lvOriginalFelder = liste("lvOriginalFelder");
    lvUserFelder = liste("lvUserFelder");
    mitte->addWidget(lvOriginalFelder, 1, 1);
    auto* knoepfe = new QVBoxLayout;
    const auto knopf = [this, knoepfe](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false);
        // speed buttons: a click leaves the focus in the list whose items it acts on
        b->setFocusPolicy(Qt::NoFocus);
        knoepfe->addWidget(b);
        return b;
    };
    sbKopieren = knopf("sbKopieren", ">");
    sbKopierenAlle = knopf("sbKopierenAlle", ">>");
    sbLoeschen = knopf("sbLoeschen", "<");
    sbLoeschenAlle = knopf("sbLoeschenAlle", "<<");
    sbFeldUp = knopf("sbFeldUp", "↑");
    sbFeldDown = knopf("sbFeldDown", "↓");
    knoepfe->addStretch(1);
    mitte->addLayout(knoepfe, 1, 2);
    mitte->addWidget(lvUserFelder, 1, 3);
    haupt->addLayout(mitte, 2);
    auto* datei = new QHBoxLayout;
    lbDateiName = new QLabel(QStringLiteral("Import-Datei:"), this);
    lbTextDateiName = new QLabel(this);
    lbTextDateiName->setObjectName(QStringLiteral("lbTextDateiName"));
    datei->addWidget(lbDateiName);
    datei->addWidget(lbTextDateiName, 1);
    haupt->addLayout(datei);
    lvDaten = new QTreeWidget(this);
    lvDaten->setObjectName(QStringLiteral("lvDaten"));
    lvDaten->setRootIsDecorated(false);
    haupt->addWidget(lvDaten, 1);
    auto* unten = new QHBoxLayout;
    bnLadeTabellen = new QPushButton(QStringLiteral("Tabellen neu &laden"), this);
    bnIniSpeichern = new QPushButton(QStringLiteral("I&ni-Datei aktualisieren"), this);
    bnIniSpeichern->setObjectName(QStringLiteral("bnIniSpeichern"));
    bnIniSpeichern->setEnabled(false);
    bnEnde = new QPushButton(QStringLiteral("&Schließen"), this);
    bnIniDateiAuswahl = new QPushButton(QStringLiteral("Ini-&Datei selektieren"), this);
    bnIniDateiAuswahl->setObjectName(QStringLiteral("bnIniDateiAuswahl"));
    unten->addWidget(bnLadeTabellen);
    unten->addWidget(bnIniDateiAuswahl);
    unten->addStretch(1);
    unten->addWidget(bnIniSpeichern);
    unten->addWidget(bnEnde);
    haupt->addLayout(unten);

    // addAction puts the action on the window itself, which makes its shortcut work although no
    // menu or button shows it.
    const auto aktion = [this](const char* text, const QKeySequence& taste, auto fn) {
        auto* a = new QAction(QString::fromUtf8(text), this);
        a->setShortcut(taste);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, fn] { TApplication::Instance().Guard(this, [this, fn] { fn(this); }); });
        return a;
    };
    aktion("Selektierte Felder hinzufügen", QKeySequence(Qt::Key_Insert), [](TfmImportExportIniConfig* f) { f->Hinzufuegen(false); });
    aktion("Alle Felder hinzufügen", QKeySequence(Qt::CTRL | Qt::Key_Insert), [](TfmImportExportIniConfig* f) { f->Hinzufuegen(true); });
    aktion("Selektierte Felder löschen", QKeySequence(Qt::Key_Delete), [](TfmImportExportIniConfig* f) { f->Loeschen(false); });
    aktion("Alle Felder löschen", QKeySequence(Qt::CTRL | Qt::Key_Delete), [](TfmImportExportIniConfig* f) { f->Loeschen(true); });
    aktion("Feld nach oben verschieben", QKeySequence(Qt::CTRL | Qt::Key_U), [](TfmImportExportIniConfig* f) { f->Verschieben(-1); });
    aktion("Feld nach unten verschieben", QKeySequence(Qt::CTRL | Qt::Key_D), [](TfmImportExportIniConfig* f) { f->Verschieben(1); });
    aktion("Tabellen laden", QKeySequence(Qt::CTRL | Qt::Key_L), [](TfmImportExportIniConfig* f) { f->TabellenLaden(); });
    aktion("User-Ini-Datei aktualisieren", QKeySequence(Qt::Key_F12), [](TfmImportExportIniConfig* f) { f->Speichern(); });
    const auto guarded = [this](auto fn) { return [this, fn] { TApplication::Instance().Guard(this, [this, fn] { fn(); }); }; };
    connect(sbKopieren, &QPushButton::clicked, this, guarded([this] { Hinzufuegen(false); }));
    connect(sbKopierenAlle, &QPushButton::clicked, this, guarded([this] { Hinzufuegen(true); }));
    connect(sbLoeschen, &QPushButton::clicked, this, guarded([this] { Loeschen(false); }));
    connect(sbLoeschenAlle, &QPushButton::clicked, this, guarded([this] { Loeschen(true); }));
    connect(sbFeldUp, &QPushButton::clicked, this, guarded([this] { Verschieben(-1); }));
    connect(sbFeldDown, &QPushButton::clicked, this, guarded([this] { Verschieben(1); }));
    connect(bnLadeTabellen, &QPushButton::clicked, this, guarded([this] { TabellenLaden(); }));
    connect(bnIniSpeichern, &QPushButton::clicked, this, guarded([this] { Speichern(); }));
    connect(bnEnde, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(bnIniDateiAuswahl, &QPushButton::clicked, this, guarded([this] { IniDateiAuswaehlen(); }));
    lvUserFelder->installEventFilter(this);
    // In Qt item views, mouse and drag events arrive at the viewport while focus and key events go
    // to the view, so the filter is needed on both. eventFilter tells them apart by the object.
    lvOriginalFelder->viewport()->installEventFilter(this);
    lvUserFelder->viewport()->installEventFilter(this);
    lvOriginalFelder->setDragEnabled(true);
    lvOriginalFelder->setDragDropMode(QAbstractItemView::DragOnly);
    lvUserFelder->setAcceptDrops(true);
    lvUserFelder->viewport()->setAcceptDrops(true);
    connect(lxDateiListe, &QListWidget::currentRowChanged, this, guarded([this] { SektionLaden(); }));
    connect(lvOriginalFelder, &QTreeWidget::itemSelectionChanged, this, [this] { KnoepfeAktualisieren(); });
    // The column edits follow the selection only while the list has the focus. Selections made by
    // code while an edit is being left must not refill or disable the edits halfway.
    connect(lvUserFelder, &QTreeWidget::itemSelectionChanged, this, [this] {
        KnoepfeAktualisieren();
        if (lvUserFelder->hasFocus())
            SpaltenZeigen();
    });
    connect(lvOriginalFelder, &QTreeWidget::itemDoubleClicked, this, guarded([this] { Hinzufuegen(false); }));
    connect(lvUserFelder, &QTreeWidget::itemDoubleClicked, this, guarded([this] { Loeschen(false); }));
    // Runs when the direction changes. Export has no "Kein", so a current "Kein" is first replaced
    // by the first entry and then removed; going back to import appends it again. TabellenLaden
    // comes last because it reads the list of delimiters as it then stands.
    const auto modus = [this](bool export_) {
        lbDateiName->setText(export_ ? QStringLiteral("Export-Datei:") : QStringLiteral("Import-Datei:"));
        // Fixed-width columns are for reading only.
        const int kein = cxTrennzeichen->findText(QStringLiteral("Kein"));
        if (export_ && kein >= 0) {
            if (cxTrennzeichen->currentIndex() == kein)
                cxTrennzeichen->setCurrentIndex(0);
            cxTrennzeichen->removeItem(kein);
        } else if (!export_ && kein < 0) {
            cxTrennzeichen->addItem(QStringLiteral("Kein"));
        }
        TabellenLaden();
    };
    // One connection is enough: the two radio buttons exclude each other, so rbExport toggles on
    // every change, with an = true for export and false for import.
    connect(rbExport, &QRadioButton::toggled, this, [this, modus](bool an) { TApplication::Instance().Guard(this, [&] { modus(an); }); });
    connect(cxTrennzeichen, &QComboBox::currentIndexChanged, this, guarded([this] { SektionLaden(); }));
    lvOriginalFelder->installEventFilter(this);
    QWidget::setTabOrder(rbImport, rbExport);
    QWidget::setTabOrder(rbExport, lxDateiListe);
    QWidget::setTabOrder(lxDateiListe, lvOriginalFelder);
    QWidget::setTabOrder(lvOriginalFelder, lvUserFelder);
    // Continues the chain set above from the user list onwards, which is why the calls before it
    // stop there.
    Tabfolge(false);
    resize(820, 600);
}

// There is no separate flag for the mode; the text of the delimiter box decides. Whatever changes
// that box must therefore reload or recheck the rows, since numbers and ranges do not mix.
bool TfmImportExportIniConfig::festeBreite() const { return cxTrennzeichen->currentText() == QLatin1String("Kein"); }

// The columns in row order, so that index i of the result is row i of the list. The range
// functions and BereicheUebernehmen depend on that.
QStringList TfmImportExportIniConfig::captions() const
{
    QStringList r;
    for (int i = 0; i < lvUserFelder->topLevelItemCount(); ++i)
        r << lvUserFelder->topLevelItem(i)->text(0);
    return r;
}

void TfmImportExportIniConfig::FormShow()
{
    TFormBase::FormShow();
    TabellenLaden();
}

// Starts from scratch for the chosen direction and sets the user's file back to the "00" one, so a
// file picked with IniDateiAuswaehlen is given up here, as are changes not saved. Ends by
// selecting the first table, which loads its fields.
void TfmImportExportIniConfig::TabellenLaden()
{
    // Clearing the list would report a change of the current row and run SektionLaden in the
    // middle of the reset, so its signals are held back.
    lxDateiListe->blockSignals(true);
    lxDateiListe->clear();
    lxDateiListe->blockSignals(false);
    lvOriginalFelder->clear();
    lvUserFelder->clear();
    lvDaten->clear();
    const bool export_ = rbExport->isChecked();
    const QString name = export_ ? QStringLiteral("export.ini") : QStringLiteral("import.ini");
    fOriginalIniDateiName = BeschreibungsPfad(name);
    fPfadName = export_ ? ProgExportOrdner : ProgImportOrdnerUSR;
    // The user's description lies in the program folder even where the standard one is shipped.
    fUserIniDateiName = Programmordner() + ErstesVorkommenErsetzen(name, QStringLiteral(".ini"), QStringLiteral("00.ini"));
    if (!QFileInfo(fOriginalIniDateiName).isFile()) {
        UiServices().MessageDlg(QStringLiteral("Ini-Datei \"%1\" nicht gefunden!\r\nEs können keine %2 werden.")
                                    .arg(QDir::toNativeSeparators(fOriginalIniDateiName),
                                         export_ ? QStringLiteral("Bravell-Daten exportiert") : QStringLiteral("Daten importiert")),
                                mtError, MsgBtn(mbOK), 0);
        // The lists are empty at this point, so this also turns off saving and copying.
        KnoepfeAktualisieren();
        return;
    }
    setWindowTitle(fTitel + QStringLiteral(" [") + QFileInfo(fUserIniDateiName).fileName() + u']');
    fOriginalSL = DateiLesen(fOriginalIniDateiName);
    fUserSL = DateiLesen(fUserIniDateiName);
    TIECommon c;
    // The user's settings count as soon as his file has any content; the standard ones serve only
    // until then.
    CommonLesen(fUserSL.isEmpty() ? fOriginalSL : fUserSL, c);
    cbOem2Ansi->setChecked(c.OEM2Ansi);
    cbMitKopfZeile->setChecked(c.MitKopfzeile);
    // A change of the delimiter normally runs SektionLaden; here it would do so before the tables
    // are listed. A delimiter the box does not offer falls back to its first entry, TAB.
    cxTrennzeichen->blockSignals(true);
    const int t = cxTrennzeichen->findText(TrennzeichenText(c.Del));
    cxTrennzeichen->setCurrentIndex(t < 0 ? 0 : t);
    cxTrennzeichen->blockSignals(false);
    cxDezimalZeichen->setCurrentIndex(std::max(0, cxDezimalZeichen->findText(c.DPCh)));
    lxDateiListe->blockSignals(true);
    FExport::SektionenAuflisten(fOriginalSL, lxDateiListe);
    // Signals have to be on again before the first row is made current, because that signal is
    // what calls SektionLaden.
    lxDateiListe->blockSignals(false);
    lxDateiListe->setFocus();
    if (lxDateiListe->count() > 0)
        lxDateiListe->setCurrentRow(0);
    KnoepfeAktualisieren();
}

// Fills both field lists, the preview and the column edits for the current table. It also runs
// when the delimiter changes or another user file is picked, and it reads the user's file anew
// each time, so rows changed but not saved are lost.
void TfmImportExportIniConfig::SektionLaden()
{
    lvDaten->setFont(VorschauSchrift(festeBreite()));
    QListWidgetItem* item = lxDateiListe->currentItem();
    lvOriginalFelder->clear();
    lvUserFelder->clear();
    if (!item)
        return;
    QString text = item->text();
    bool zweite = false;
    // The ending is only for display and tells the two sections of one name apart: "Mahnart-L"
    // stands for the second section of Mahnart, "-K" for the other. It is cut off before the names
    // are compared.
    if (text.endsWith(QLatin1String("-L")) || text.endsWith(QLatin1String("-K"))) {
        zweite = text.endsWith(QLatin1String("-L"));
        text.chop(2);
    }
    const bool mahnart = text.compare(QLatin1String("Mahnart"), Qt::CaseInsensitive) == 0;
    fTabellenName = text;
    fUserSL = DateiLesen(fUserIniDateiName);
    for (const TSektion& s : Sektionen(fOriginalSL)) {
        if (s.name.compare(text, Qt::CaseInsensitive) != 0 || (mahnart && s.zweite() != zweite))
            continue;
        FeldlisteFuellen(lvOriginalFelder, FelderZerlegen(s.felder), !festeBreite());
        fDateiName = DateinameVervollstaendigen(QString(s.dateiName).replace(u'\\', u'/'), fPfadName, QStringLiteral(".txt"));
        for (const TSektion& u : Sektionen(fUserSL))
            if (u.name.compare(text, Qt::CaseInsensitive) == 0 && (!mahnart || u.zweite() == zweite)) {
                const QStringList felder = FelderZerlegen(u.felder);
                FeldlisteFuellen(lvUserFelder, felder, false);
                // On a mismatch, such as ranges in the user's file while a delimiter is set, the
                // rows stay visible after the message. Speichern makes the same check again and
                // refuses to write them.
                if (const QString fehler = SpaltenformPruefen(captions(), festeBreite()); !fehler.isEmpty()) {
                    UiServices().MessageDlg(fehler, mtError, MsgBtn(mbOK), 0);
                } else if (!festeBreite()) {
                    // Columns the user's list skips hold no field.
                    QStringList nummern;
                    for (const QString& e : felder)
                        nummern << EintragWert(e);
                    // Rows are inserted so that a field's place in the list equals its column.
                    // With columns 1, 2 and 5 the numbers 3 and 4 become Dummy rows before 05;
                    // without them the next UserNummerieren would turn 5 into 3.
                    for (int n = 1; n <= HoechsteSpalte(felder); ++n)
                        if (!nummern.contains(QString::number(n)))
                            lvUserFelder->insertTopLevelItem(std::min(n - 1, lvUserFelder->topLevelItemCount()),
                                                             new QTreeWidgetItem({QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("Dummy")}));
                }
                break;
            }
        break;
    }
    // Emptied first, so that a table without a readable file shows an empty preview and not the
    // lines of the table before.
    fDatenListe.clear();
    if (QFileInfo(fDateiName).isFile()) {
        QFile f(fDateiName);
        if (f.open(QIODevice::ReadOnly))
            fDatenListe = AnsiToStr(f.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
        lbTextDateiName->setText(QDir::toNativeSeparators(fDateiName));
    } else {
        lbTextDateiName->clear();
    }
    // The order counts: the preview cuts by the captions just filled in, and the buttons and edits
    // depend on the new rows and their selection.
    VorschauAktualisieren();
    KnoepfeAktualisieren();
    SpaltenZeigen();
}

// Shows the non-blank ones among the first seven lines, cut the way the present settings would cut
// them. With ranges it has to run again after every change of a range; with a delimiter the cut
// does not depend on the rows.
void TfmImportExportIniConfig::VorschauAktualisieren()
{
    lvDaten->clear();
    lvDaten->setColumnCount(0);
    const QChar del = Trennzeichen(cxTrennzeichen->currentText());
    bool erste = true;
    for (int i = 0; i < fDatenListe.size() && i < 7; ++i) {
        if (fDatenListe.at(i).trimmed().isEmpty())
            continue;
        const QStringList teile = festeBreite() ? ZeileInSpaltenTeilen(fDatenListe.at(i), captions()) : fDatenListe.at(i).split(del);
        if (erste) {
            QStringList kopf;
            // The first line shown sets the headings. With fixed width a heading is the piece's
            // number followed by dashes up to the piece's width, so the second piece with five
            // characters gets "2----"; gaps count as pieces too. With a delimiter the headings are
            // S1, S2 and so on.
            for (int k = 0; k < teile.size(); ++k)
                kopf << (festeBreite() ? QString::number(k + 1) + QString(std::max<qsizetype>(teile.at(k).size() - 1, 0), u'-')
                                       : QStringLiteral("S%1").arg(k + 1));
            lvDaten->setColumnCount(int(kopf.size()));
            lvDaten->setHeaderLabels(kopf);
            erste = false;
        }
        lvDaten->addTopLevelItem(new QTreeWidgetItem(teile));
    }
}

QFont TfmImportExportIniConfig::VorschauSchrift(bool festeBreite)
{
    if (!festeBreite)
        return QApplication::font();
    // Fixed-width pieces line up with their "1---" headers only in a fixed-pitch font.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // The system may answer the request with a proportional font, so the font really used is
    // checked and a generic family named if need be.
    if (!QFontInfo(f).fixedPitch())
        f.setFamily(QStringLiteral("monospace"));
    return f;
}

void TfmImportExportIniConfig::Tabfolge(bool spaltenZuerst)
{
    // The settings panel follows the user list: start and end first while they edit its
    // selected field, else behind the other settings.
    QList<QWidget*> kette{lvUserFelder};
    if (spaltenZuerst)
        kette << edFeldStart << edFeldEnde;
    kette << cbMitKopfZeile << cbOem2Ansi << cxTrennzeichen << cxDezimalZeichen;
    if (!spaltenZuerst)
        kette << edFeldStart << edFeldEnde;
    kette << bnLadeTabellen << bnIniDateiAuswahl << bnIniSpeichern << bnEnde;
    // setTabOrder only puts the second widget behind the first, so the chain is laid pair by pair
    // from the front, and always whole, because the previous call may have left the other order.
    for (qsizetype i = 1; i < kette.size(); ++i)
        QWidget::setTabOrder(kette.at(i - 1), kette.at(i));
}

// With a delimiter the place in the list is the column, so every insertion, removal or move has to
// be followed by this call. Ranges carry their own positions and must not be overwritten.
void TfmImportExportIniConfig::UserNummerieren()
{
    if (festeBreite())
        return;
    for (int i = 0; i < lvUserFelder->topLevelItemCount(); ++i)
        lvUserFelder->topLevelItem(i)->setText(0, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
}

// Appends the selected or all original fields, leaving out those the user list already has. With
// alle the Dummy row is skipped; selected by hand it is added, but only if the list has none yet.
void TfmImportExportIniConfig::Hinzufuegen(bool alle)
{
    QStringList vorhanden;
    for (int i = 0; i < lvUserFelder->topLevelItemCount(); ++i)
        vorhanden << lvUserFelder->topLevelItem(i)->text(1);
    QStringList neu;
    for (int i = 0; i < lvOriginalFelder->topLevelItemCount(); ++i) {
        QTreeWidgetItem* o = lvOriginalFelder->topLevelItem(i);
        if ((alle ? o->text(1) != QLatin1String("Dummy") : o->isSelected()) && !vorhanden.contains(o->text(1)) && !neu.contains(o->text(1)))
            neu << o->text(1);
    }
    // Computed for all new fields at once, before the first row is added, so that entry i can
    // simply be taken for field i.
    const QStringList bereiche = festeBreite() ? BereicheAnhaengen(captions(), int(neu.size())) : QStringList();
    for (int i = 0; i < neu.size(); ++i) {
        const QString caption = festeBreite() ? bereiche.at(i) : QStringLiteral("%1").arg(lvUserFelder->topLevelItemCount() + 1, 2, 10, QLatin1Char('0'));
        lvUserFelder->addTopLevelItem(new QTreeWidgetItem({caption, neu.at(i)}));
    }
    if (festeBreite() && !neu.isEmpty())
        VorschauAktualisieren();
    KnoepfeAktualisieren();
}

// Removes rows and closes the numbering. With ranges the remaining fields keep their positions, so
// a removed field leaves a gap in the line.
void TfmImportExportIniConfig::Loeschen(bool alle)
{
    int platz = -1;
    // Runs from the end so that a removal does not shift the rows still to be looked at. platz
    // therefore ends as the topmost removed row: with rows 2 and 4 gone it is 2, and the row that
    // has moved up there becomes current, or the last one if there is none.
    for (int i = lvUserFelder->topLevelItemCount() - 1; i >= 0; --i)
        if (alle || lvUserFelder->topLevelItem(i)->isSelected()) {
            delete lvUserFelder->takeTopLevelItem(i);
            platz = i;
        }
    UserNummerieren();
    if (platz >= 0 && lvUserFelder->topLevelItemCount() > 0)
        lvUserFelder->setCurrentItem(lvUserFelder->topLevelItem(std::min(platz, lvUserFelder->topLevelItemCount() - 1)));
    if (festeBreite())
        VorschauAktualisieren();
    KnoepfeAktualisieren();
}

// Swaps the one selected field with its neighbour, -1 up and 1 down. Not for ranges, whose order
// in the list follows from their positions.
void TfmImportExportIniConfig::Verschieben(int richtung)
{
    const QList<QTreeWidgetItem*> sel = lvUserFelder->selectedItems();
    if (sel.size() != 1 || festeBreite())
        return;
    const int i = lvUserFelder->indexOfTopLevelItem(sel.first()), j = i + richtung;
    if (j < 0 || j >= lvUserFelder->topLevelItemCount())
        return;
    // Taking the item out hands it over without deleting it, so the same item goes back in. Index
    // j is right in both directions, since the rows below have closed up by one.
    QTreeWidgetItem* item = lvUserFelder->takeTopLevelItem(i);
    lvUserFelder->insertTopLevelItem(j, item);
    UserNummerieren();
    lvUserFelder->clearSelection();
    item->setSelected(true);
    lvUserFelder->setCurrentItem(item);
    KnoepfeAktualisieren();
}

// Has to be called after any change of the rows or the selection. Original fields in the list
// stand for a loaded table, and only then may be saved; an empty user list is no obstacle. Up and
// down need exactly one selected row that has a neighbour on that side.
void TfmImportExportIniConfig::KnoepfeAktualisieren()
{
    const bool tabelle = lvOriginalFelder->topLevelItemCount() > 0;
    const int n = lvUserFelder->topLevelItemCount();
    const QList<QTreeWidgetItem*> sel = lvUserFelder->selectedItems();
    sbKopieren->setEnabled(!lvOriginalFelder->selectedItems().isEmpty());
    sbKopierenAlle->setEnabled(tabelle);
    bnIniSpeichern->setEnabled(tabelle);
    sbLoeschen->setEnabled(!sel.isEmpty());
    sbLoeschenAlle->setEnabled(n > 0);
    const int i = sel.size() == 1 ? lvUserFelder->indexOfTopLevelItem(sel.first()) : -1;
    sbFeldUp->setEnabled(!festeBreite() && i > 0);
    sbFeldDown->setEnabled(!festeBreite() && i >= 0 && i < n - 1);
}

void TfmImportExportIniConfig::Speichern()
{
    const QStringList c = captions();
    // The form is checked before the ranges because SpaltenPruefen reads every caption as a range.
    // On an error nothing is written and the rows stay as they are.
    QString fehler = SpaltenformPruefen(c, festeBreite());
    if (fehler.isEmpty() && festeBreite())
        fehler = SpaltenPruefen(c);
    if (!fehler.isEmpty()) {
        UiServices().MessageDlg(fehler, mtError, MsgBtn(mbOK), 0);
        return;
    }
    TIECommon common;
    common.OEM2Ansi = cbOem2Ansi->isChecked();
    common.MitKopfzeile = cbMitKopfZeile->isChecked();
    common.Del = Trennzeichen(cxTrennzeichen->currentText());
    common.DPCh = cxDezimalZeichen->currentText();
    // Dummy rows are not stored but leave their mark in the numbers: 01 A, 02 Dummy, 03 B is
    // written as A in column 1 and B in column 3, and SektionLaden puts the Dummy back. A field
    // listed twice keeps the column of its last row, as the map holds one per name.
    QMap<QString, QString> spalten;
    for (int i = 0; i < lvUserFelder->topLevelItemCount(); ++i)
        if (lvUserFelder->topLevelItem(i)->text(1) != QLatin1String("Dummy"))
            spalten.insert(lvUserFelder->topLevelItem(i)->text(1), lvUserFelder->topLevelItem(i)->text(0));
    const QListWidgetItem* item = lxDateiListe->currentItem();
    const bool zweite = item && item->text().endsWith(QLatin1String("-L"));
    // The user's file is read again right before it is rewritten, so the sections of the other
    // tables are taken over as they stand on disk and not as they were when the table was loaded.
    DateiSchreiben(fUserIniDateiName, UserBeschreibung(fOriginalSL, DateiLesen(fUserIniDateiName), common, fTabellenName, zweite, spalten));
    fUserSL = DateiLesen(fUserIniDateiName);
}

// Gives -1 for no selection and also for several selected rows, because the column edits and arrow
// keys work on one field only.
int TfmImportExportIniConfig::gewaehlteZeile() const
{
    const QList<QTreeWidgetItem*> sel = lvUserFelder->selectedItems();
    return sel.size() == 1 ? lvUserFelder->indexOfTopLevelItem(sel.first()) : -1;
}

int TfmImportExportIniConfig::laenge() const
{
    // the first data line bounds the ranges; without data the edits' own limit
    for (const QString& z : fDatenListe)
        if (!z.trimmed().isEmpty())
            return int(z.size());
    return 999;
}

// Brings the edits in line with the selection: enabled and filled only for a single row with a
// range, else empty and disabled. The numbers appear without padding, so 001-010 shows as 1 and
// 10.
void TfmImportExportIniConfig::SpaltenZeigen()
{
    const int i = gewaehlteZeile();
    const bool an = festeBreite() && i >= 0;
    for (QLineEdit* e : {edFeldStart, edFeldEnde})
        e->setEnabled(an);
    Tabfolge(an);
    if (!an) {
        edFeldStart->clear();
        edFeldEnde->clear();
        return;
    }
    const TBereich b = BereicheLesen({lvUserFelder->topLevelItem(i)->text(0)}).first();
    edFeldStart->setText(QString::number(b.von));
    edFeldEnde->setText(QString::number(b.bis));
}

// Turns the edits off whatever is selected, unlike SpaltenZeigen. The selection stays, so
// returning to the list fills them again through its FocusIn.
void TfmImportExportIniConfig::SpaltenAus()
{
    for (QLineEdit* x : {edFeldStart, edFeldEnde}) {
        x->clear();
        x->setEnabled(false);
    }
    Tabfolge(false);
}

// Puts changed ranges into the rows. b must have the rows' present order, entry k for row k, as
// BereicheLesen(captions()) gives it; sorting happens only after the texts are set.
void TfmImportExportIniConfig::BereicheUebernehmen(const QList<TBereich>& b, int gewaehlt)
{
    const QStringList t = BereicheText(b);
    // Held as a pointer because the index is worthless after sorting, while the item itself
    // survives being taken out and put back.
    QTreeWidgetItem* auswahl = gewaehlt >= 0 ? lvUserFelder->topLevelItem(gewaehlt) : nullptr;
    for (int k = 0; k < t.size() && k < lvUserFelder->topLevelItemCount(); ++k)
        lvUserFelder->topLevelItem(k)->setText(0, t.at(k));
    // the list stays in the order of its ranges
    QList<QTreeWidgetItem*> items;
    while (lvUserFelder->topLevelItemCount() > 0)
        items << lvUserFelder->takeTopLevelItem(0);
    std::stable_sort(items.begin(), items.end(), [](QTreeWidgetItem* x, QTreeWidgetItem* y) { return x->text(0) < y->text(0); });
    lvUserFelder->addTopLevelItems(items);
    // Only now, with the items back in the list: an item outside it cannot be current, and taking
    // the rows out has dropped the selection.
    if (auswahl)
        lvUserFelder->setCurrentItem(auswahl);
    if (auswahl) {
        const TBereich g = BereicheLesen({auswahl->text(0)}).first();
        edFeldStart->setText(QString::number(g.von));
        edFeldEnde->setText(QString::number(g.bis));
    }
    // What was just taken over becomes the new reference value, so leaving an edit again without
    // typing does not apply the same change twice.
    fStartSpalte = edFeldStart->text();
    fEndeSpalte = edFeldEnde->text();
    if (laenge() > 0)
        VorschauAktualisieren();
}

// Takes over an edit when the focus leaves it, but only if its text is neither blank nor the one
// remembered on entering. A new start moves the whole field, a new end changes its width and may
// push the fields behind it.
void TfmImportExportIniConfig::SpaltenVerlassen(QLineEdit* feld)
{
    const int i = gewaehlteZeile();
    if (!festeBreite() || i < 0)
        return;
    const QList<TBereich> b = BereicheLesen(captions());
    if (feld == edFeldStart) {
        if (edFeldStart->text() == fStartSpalte || edFeldStart->text().trimmed().isEmpty())
            return;
        const auto neu = StartVerschieben(b, i, edFeldStart->text().toInt(), laenge());
        if (!neu) {
            // inside another field: nothing changes
            QApplication::beep();
            edFeldStart->setText(fStartSpalte);
            return;
        }
        BereicheUebernehmen(*neu, i);
    } else {
        if (edFeldEnde->text() == fEndeSpalte || edFeldEnde->text().trimmed().isEmpty())
            return;
        // The end is applied together with the start as the edit shows it, raised to at least 1,
        // so both edits describe the same field.
        QList<TBereich> mitStart = b;
        mitStart[i].von = std::max(1, edFeldStart->text().toInt());
        BereicheUebernehmen(EndeSetzen(mitStart, i, edFeldEnde->text().toInt(), laenge()), i);
    }
}

// Handles what Qt gives no signal for: leaving the column edits, focus changes of the two lists,
// the arrow keys and dragging a field across. Returning true keeps an event from the widget; focus
// events are only observed and go on as usual.
bool TfmImportExportIniConfig::eventFilter(QObject* o, QEvent* e)
{
    if (o == edFeldStart || o == edFeldEnde) {
        auto* feld = static_cast<QLineEdit*>(o);
        if (e->type() == QEvent::FocusIn) {
            fStartSpalte = edFeldStart->text();
            fEndeSpalte = edFeldEnde->text();
        } else if (e->type() == QEvent::FocusOut) {
            // Has to come before SpaltenAus below, which clears the very texts that are taken over
            // here.
            TApplication::Instance().Guard(this, [this, feld] { SpaltenVerlassen(feld); });
            // leaving both edits (not for the list) clears and disables them
            QWidget* neu = QApplication::focusWidget();
            // Qt has already set the new focus widget when the old one gets its FocusOut, so this
            // is where the focus went; it is null when it left the application.
            if (neu != edFeldStart && neu != edFeldEnde && neu != lvUserFelder)
                SpaltenAus();
        }
    } else if ((o == lvUserFelder || o == lvOriginalFelder) && e->type() == QEvent::FocusIn) {
        // entering a field list with nothing selected selects its first item
        auto* liste = static_cast<QTreeWidget*>(o);
        if (liste->selectedItems().isEmpty() && liste->topLevelItemCount() > 0)
            liste->setCurrentItem(liste->topLevelItem(0));
        if (o == lvUserFelder)
            SpaltenZeigen();
    } else if (o == lvOriginalFelder && e->type() == QEvent::FocusOut) {
        // Possible only because the buttons take no focus: a click on ">" does not cause this
        // event, so the button is not disabled under the mouse.
        sbKopieren->setEnabled(false);
    } else if (o == lvUserFelder && e->type() == QEvent::FocusOut) {
        for (QPushButton* b : {sbLoeschen, sbFeldUp, sbFeldDown})
            b->setEnabled(false);
        QWidget* neu = QApplication::focusWidget();
        if (neu != edFeldStart && neu != edFeldEnde)
            SpaltenAus();
    } else if (o == lvUserFelder && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int i = gewaehlteZeile();
        if ((k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) && festeBreite() && i >= 0) {
            // Left and Right move the end of the field by 1, with Ctrl by 10. Right on 001-010
            // makes it 001-011, and a following 011-020 becomes 012-021 if the line is long
            // enough. The event stops here so that the list does not react to the key as well.
            const int d = (k->key() == Qt::Key_Left ? -1 : 1) * (k->modifiers() & Qt::ControlModifier ? 10 : 1);
            TApplication::Instance().Guard(this, [this, d, i] { BereicheUebernehmen(EndeSchieben(BereicheLesen(captions()), i, d, laenge()), i); });
            return true;
        }
    } else if (o == lvOriginalFelder->viewport() && e->type() == QEvent::MouseButtonPress) {
        // the field a drag carries: the one under the mouse with exactly one selected
        QTreeWidgetItem* unter = lvOriginalFelder->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        // Noted at the press because the drag starts later and the drop needs the name. The filter
        // runs before the list handles the click, so the selection counted is the one from before.
        // An empty name makes the user list refuse the drag.
        fFeldName = unter && lvOriginalFelder->selectedItems().size() <= 1 ? unter->text(1) : QString();
    } else if (o == lvUserFelder->viewport() && (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove)) {
        auto* d = static_cast<QDropEvent*>(e);
        // Dropping works only for numbered columns, where the place in the list is the column. A
        // user list still showing ranges from a file that does not match the setting is refused as
        // well.
        const bool nimmt = !festeBreite() && d->source() == lvOriginalFelder && !fFeldName.isEmpty()
                           && (lvUserFelder->topLevelItemCount() == 0 || !lvUserFelder->topLevelItem(0)->text(0).contains(u'-'));
        if (nimmt)
            d->acceptProposedAction();
        else
            d->ignore();
        return true;
    } else if (o == lvUserFelder->viewport() && e->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(e);
        // Returns true here too, so the list's own drop handling never adds a row by itself.
        if (festeBreite() || d->source() != lvOriginalFelder || fFeldName.isEmpty())
            return true;
        // the dropped field goes before the field it was dropped on, at the end on no field
        QTreeWidgetItem* auf = lvUserFelder->itemAt(d->position().toPoint());
        const int platz = auf ? lvUserFelder->indexOfTopLevelItem(auf) : lvUserFelder->topLevelItemCount();
        // The column stays empty for a moment; UserNummerieren fills it in and renumbers the rows
        // behind it.
        lvUserFelder->insertTopLevelItem(platz, new QTreeWidgetItem({QString(), fFeldName}));
        UserNummerieren();
        d->acceptProposedAction();
        KnoepfeAktualisieren();
        return true;
    }
    return TFormBase::eventFilter(o, e);
}

void TfmImportExportIniConfig::IniDateiAuswaehlen()
{
    const bool export_ = rbExport->isChecked();
    TFileDialogRequest r;
    r.title = export_ ? QStringLiteral("Export.Ini-Datei auswählen") : QStringLiteral("Import.Ini-Datei auswählen");
    r.filter = export_ ? QStringLiteral("Export.Ini-Dateien (ExportXX.Ini)|export??.ini") : QStringLiteral("Import.Ini-Dateien (ImportXX.Ini)|import??.ini");
    r.initialDir = Programmordner();
    r.fileName = fUserIniDateiName;
    // Cancelling leaves the present file and the rows untouched.
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    fUserIniDateiName = r.fileName;
    setWindowTitle(fTitel + QStringLiteral(" [") + QFileInfo(fUserIniDateiName).fileName() + u']');
    // Reads the current table again, now from the chosen file, which from here on is also the one
    // Speichern writes.
    SektionLaden();
}

namespace FImportExportIniConfig {

void Oeffnen()
{
    // The pointer deletes the form as soon as the modal run ends, although it has the active
    // window as its owner; otherwise it would live on until that window goes.
    std::unique_ptr<TfmImportExportIniConfig> d(TFormBase::CreateForm<TfmImportExportIniConfig>(QApplication::activeWindow()));
    d->ShowModal();
}

} // namespace FImportExportIniConfig
