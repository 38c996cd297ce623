/*
 * Runs a modal dialog in which the user adjusts the tax, currency and payment settings of the
 * debit and credit side of one booking line. BuchenKontoEinstellungen at the end drives it:
 * InitDataSource copies the caller's movements and headers into records owned by the form,
 * RefreshData shows them, and the results go back after an OK. An edit writes its value into the
 * copy first, then tells the posting helper of its side what changed, and then the form redraws
 * from the records. The flag inrefresh and the text entertext, taken when an edit gets the focus,
 * are shared by both sides and keep redraws and unchanged edits from counting as input.
 */
#include "app/masterdata/FBuchenKontoEinst.h"
#include "base/values/SysFormat.h"

#include "app/masterdata/FRaten.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/masterdata/StammLesen.h"
#include "app/services/QxrLib.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/values/Validators.h"

#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace {

// Reads one record by key: setKey fills the key fields of a fresh record, Curr fetches it, and any
// status other than 0 gives nullptr. The caller owns the result, so it must test the pointer
// before using a field.
template <class R, class K>
std::unique_ptr<R> kbLies(K setKey)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    setKey(*r);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

// An id of 0 means no account and is answered without a read. Nothing is cached here: each call
// reads the account again and hands back a separate record, so a change made to the result does
// not reach another caller's copy.
std::unique_ptr<TKonto> kontoLies(int32_t id)
{
    if (id == 0)
        return nullptr;
    return kbLies<TKonto>([id](TKonto& k) { k.SetKeyKonto_ID(id); });
}

// The first record of a small table that fits; none when none does.
template <class R>
std::unique_ptr<R> kbSuche(const std::function<bool(R&)>& passt)
{
    // Walks the table from its first record until passt accepts one, so with several matches the
    // first in reading order wins. A search without a match reads the whole table, which is why
    // this suits small tables. The record returned is the very one passt saw, still filled.
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
        if (passt(*r))
            return r;
    return nullptr;
}

// The address of a customer or vendor account.
int32_t kontoAdresse(const TKonto& k)
{
    // The account's own address wins, then the customer's, then the vendor's. With 0, 0 and 17 the
    // result is 17; with all three at 0 it is 0, which callers get as "no address".
    if (k.fAdresse_ID != 0)
        return k.fAdresse_ID;
    return k.fKunde_Adresse_ID != 0 ? int32_t(k.fKunde_Adresse_ID) : int32_t(k.fLieferant_Adresse_ID);
}

// Two values count as an empty date, 0.0 and NullDateTime; testing just one of them would let the
// other through as a real day in the due-date calculation.
bool leer(TDateTime d) { return d.Value() == 0.0 || d.Value() == NullDateTime; }

// Makes typed and stored codes comparable: " de " and "DE" both become "DE". Both sides of a
// comparison have to go through it.
QString norm(const QString& s) { return s.trimmed().toUpper(); }

QString satzText(Currency c) { return SatzText(c, 2); }

// A max of 0 leaves the length unlimited. The parent may be null for an edit that goes straight
// into a stacked widget, which then takes ownership of it.
QLineEdit* edit(QWidget* p, const QString& name, int max = 0)
{
    auto* e = new QLineEdit(p);
    e->setObjectName(name);
    if (max > 0)
        e->setMaxLength(max);
    return e;
}
QLabel* label(QWidget* p, const QString& name)
{
    auto* l = new QLabel(p);
    l->setObjectName(name);
    return l;
}
QCheckBox* check(QWidget* p, const QString& name, const QString& text)
{
    auto* c = new QCheckBox(text, p);
    c->setObjectName(name);
    return c;
}

} // namespace

// One hook for the whole process, handed out by reference so that other code can assign it. It
// stays empty until that happens, so DoOk tests it before the call; an assigned function gets the
// debit copy first and the credit copy second, and may change both.
std::function<void(TBaseKontoBewegung&, TBaseKontoBewegung&)>& TfmBuchenKontoEinst::WaehrungPruefen()
{
    static std::function<void(TBaseKontoBewegung&, TBaseKontoBewegung&)> pruefen;
    return pruefen;
}

// Builds the two sides with the same code and wires the buttons. There are no records yet at this
// point: InitDataSource has to run before RefreshData or a handler touches a side, since they use
// the movement copies and the helpers without a null test.
TfmBuchenKontoEinst::TfmBuchenKontoEinst(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmBuchenKontoEinst"));
    setWindowTitle(QStringLiteral("Konto-Einstellungen"));
    // The side flags must stand before SeiteBauen runs, because the object names, captions and
    // button names of a side are derived from them.
    S.soll = true;
    H.soll = false;
    auto* vl = new QVBoxLayout(this);
    auto* seiten = new QHBoxLayout;
    vl->addLayout(seiten);
    for (Seite* s : {&S, &H}) {
        auto* box = new QWidget(this);
        SeiteBauen(*s, box);
        seiten->addWidget(box);
        if (s == &S) {
            auto* bevel = new QFrame(this);
            bevel->setFrameShape(QFrame::VLine);
            seiten->addWidget(bevel);
        }
    }
    auto* unten = new QHBoxLayout;
    vl->addLayout(unten);
    nbReset = new QPushButton(QStringLiteral("laut &Stammdaten"), this);
    nbReset->setObjectName(QStringLiteral("nbReset"));
    unten->addWidget(nbReset);
    unten->addWidget(new QLabel(QStringLiteral("Einstellung bei nächster"), this));
    cbResetOnNew = check(this, QStringLiteral("cbResetOnNew"), QStringLiteral("Buchung zurücksetzen"));
    unten->addWidget(cbResetOnNew);
    unten->addStretch();
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    // Enter belongs to the edits; OK is pressed or reached with F12.
    nbOk->setAutoDefault(false);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    nbCancel->setAutoDefault(false);
    unten->addWidget(nbOk);
    unten->addWidget(nbCancel);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbReset, &QPushButton::clicked, [this] { nbResetClick(); });
    // F12 acts on the whole window and takes the same path as the OK button. It leaves the focus
    // where it is, which is why DoOk moves the focus itself.
    auto* f12 = new QAction(this);
    f12->setShortcut(QKeySequence(Qt::Key_F12));
    f12->setShortcutContext(Qt::WindowShortcut);
    addAction(f12);
    ConnectGuarded(f12, &QAction::triggered, [this] { DoOk(); });
}

TfmBuchenKontoEinst::~TfmBuchenKontoEinst() = default;

// Creates the widgets of one side on three pages (customer or vendor, general ledger, empty) and
// connects their handlers. The handlers keep a pointer to the Seite, which works because S and H
// are members of the form and live as long as the widgets do.
void TfmBuchenKontoEinst::SeiteBauen(Seite& s, QWidget* box)
{
    const QString h = s.soll ? QString() : QStringLiteral("H");
    // Puts the side into the object name: prefix "ed" and rest "Ktonr" give "edKtonr" on the debit
    // side and "edHKtonr" on the credit side. Code that finds widgets by name depends on this
    // pattern.
    auto n = [&](const char* prefix, const char* rest) { return QString::fromLatin1(prefix) + h + QString::fromLatin1(rest); };
    auto* vl = new QVBoxLayout(box);
    vl->addWidget(new QLabel(s.soll ? QStringLiteral("Soll:") : QStringLiteral("Haben:"), box));
    auto* kopf = new QHBoxLayout;
    s.edKtonr = edit(box, n("ed", "Ktonr"), 12);
    s.edKtonr->setReadOnly(true);
    s.edKurztext = edit(box, n("ed", "Kurztext"), 50);
    s.edKurztext->setReadOnly(true);
    kopf->addWidget(s.edKtonr);
    kopf->addWidget(s.edKurztext);
    vl->addLayout(kopf);
    s.nb = new QStackedWidget(box);
    s.nb->setObjectName(s.soll ? QStringLiteral("nbSoll") : QStringLiteral("nbHaben"));
    vl->addWidget(s.nb);

    // ---- customer/vendor page
    s.pgPers = new QWidget;
    s.pgPers->setObjectName(QStringLiteral("Pers-Konto"));
    auto* pf = new QFormLayout(s.pgPers);
    s.edValutaDatum = new TDateEditEx(s.pgPers);
    s.edValutaDatum->setObjectName(n("ed", "ValutaDatum"));
    s.edValutaDatum->SetEmptyDate(true);
    s.edNettoAlsDatum = edit(s.pgPers, n("ed", "NettoAlsDatum"));
    // Stays disabled because it is a computed display: NettoAlsDatum fills it from the value date
    // and the net days.
    s.edNettoAlsDatum->setEnabled(false);
    auto* vz = new QHBoxLayout;
    vz->addWidget(s.edValutaDatum);
    vz->addWidget(s.edNettoAlsDatum);
    pf->addRow(QStringLiteral("&Valuta Datum:"), vz);
    s.edSkontotage1 = edit(s.pgPers, n("ed", "Skontotage1"), 3);
    s.edSkontoprozent1 = edit(s.pgPers, n("ed", "Skontoprozent1"), 6);
    s.edSkontotage2 = edit(s.pgPers, n("ed", "Skontotage2"), 3);
    s.edSkontoprozent2 = edit(s.pgPers, n("ed", "Skontoprozent2"), 6);
    for (auto [t, p, cap] : {std::tuple{s.edSkontotage1, s.edSkontoprozent1, "&Skontotage 1:"},
                             std::tuple{s.edSkontotage2, s.edSkontoprozent2, "S&kontotage 2:"}}) {
        auto* z = new QHBoxLayout;
        z->addWidget(t);
        z->addWidget(new QLabel(QStringLiteral("&%:"), s.pgPers));
        z->addWidget(p);
        pf->addRow(QString::fromUtf8(cap), z);
    }
    s.edNettotage = edit(s.pgPers, n("ed", "Nettotage"), 3);
    pf->addRow(QStringLiteral("&Z&ieltage:"), s.edNettotage);
    s.cbSofortFaellig = check(s.pgPers, n("cb", "SofortFaellig"), QStringLiteral("&Sofort fällig"));
    pf->addRow(QString(), s.cbSofortFaellig);
    auto* rz = new QHBoxLayout;
    s.nbRaten = new QPushButton(QStringLiteral("Neu"), s.pgPers);
    s.nbRaten->setObjectName(s.soll ? QStringLiteral("nbRatenSoll") : QStringLiteral("nbRatenHaben"));
    s.nbRatenLoeschen = new QPushButton(QStringLiteral("Löschen"), s.pgPers);
    s.nbRatenLoeschen->setObjectName(s.soll ? QStringLiteral("nbRatenLoeschenSoll") : QStringLiteral("nbRatenLoeschenHaben"));
    rz->addWidget(s.nbRaten);
    rz->addWidget(s.nbRatenLoeschen);
    pf->addRow(QStringLiteral("Raten:"), rz);
    s.edSteuerUndEA = edit(s.pgPers, n("ed", "SteuerUndEA"), 3);
    pf->addRow(QStringLiteral("St. und Erl./Auf.:"), s.edSteuerUndEA);
    s.cbAnzahlung = check(s.pgPers, n("cb", "Anzahlugnsrechnung"), QStringLiteral("Anzahlungsrechnung"));
    pf->addRow(QString(), s.cbAnzahlung);
    s.edPersMwstNation = edit(s.pgPers, n("ed", "PersMwstNation"), 3);
    s.lbPersMwstNation = label(s.pgPers, n("lb", "PersMwstNation"));
    s.lbPersMwstNationCap = label(s.pgPers, n("lb", "PersMwstNationCap"));
    auto* nz = new QHBoxLayout;
    nz->addWidget(s.edPersMwstNation);
    nz->addWidget(s.lbPersMwstNation);
    pf->addRow(s.lbPersMwstNationCap, nz);
    s.edUIDNummer = edit(s.pgPers, n("ed", "UIDNummer"), 20);
    pf->addRow(QStringLiteral("&UID-Nr:"), s.edUIDNummer);
    s.nbLieferart = new QStackedWidget(s.pgPers);
    s.nbLieferart->setObjectName(n("nb", "Lieferart"));
    s.edLILieferart = edit(nullptr, n("ed", "LILieferart"), 2);
    s.edKULieferart = edit(nullptr, n("ed", "KULieferart"), 2);
    // The order of the pages matters: PersAnzeigen selects them by index, 0 for a vendor and 1 for
    // a customer.
    s.nbLieferart->addWidget(s.edLILieferart);
    s.nbLieferart->addWidget(s.edKULieferart);
    pf->addRow(QStringLiteral("&Lieferart"), s.nbLieferart);
    s.nbZahlart = new QStackedWidget(s.pgPers);
    s.nbZahlart->setObjectName(n("nb", "Zahlart"));
    auto* ku = new QWidget;
    ku->setObjectName(QStringLiteral("Kunde"));
    auto* kf = new QFormLayout(ku);
    s.edKuZahlart = edit(ku, n("ed", "KuZahlart"), 3);
    s.edMahnstufe = edit(ku, n("ed", "Mahnstufe"), 1);
    s.edMahnsperre = edit(ku, n("ed", "Mahnsperre"), 3);
    s.cbEinziehungssperre = check(ku, n("cb", "Einziehungssperre"), QStringLiteral("&Einziehungssperre"));
    s.cbMahnstufeFix = check(ku, n("cb", "MahnstufeFix"), QStringLiteral("Mahnstufe fi&xieren"));
    kf->addRow(QStringLiteral("&Zahlart"), s.edKuZahlart);
    kf->addRow(QStringLiteral("&Mahnstufe:"), s.edMahnstufe);
    kf->addRow(QStringLiteral("&Mahnsperre"), s.edMahnsperre);
    kf->addRow(QString(), s.cbEinziehungssperre);
    kf->addRow(QString(), s.cbMahnstufeFix);
    auto* li = new QWidget;
    li->setObjectName(QStringLiteral("Lieferant"));
    auto* lf = new QFormLayout(li);
    s.edLiZahlart = edit(li, n("ed", "LiZahlart"), 3);
    s.cbUeberweisungssperre = check(li, n("cb", "Ueberweisungssperre"), QStringLiteral("Überweisungssperre"));
    s.edZahlungsRef = edit(li, n("ed", "ZahlungsRef"), 35);
    lf->addRow(QStringLiteral("&Zahlart"), s.edLiZahlart);
    lf->addRow(QString(), s.cbUeberweisungssperre);
    lf->addRow(QStringLiteral("Zahlungsref:"), s.edZahlungsRef);
    // The vendor page goes in first although it is built second, since PersAnzeigen picks index 0
    // for a vendor and index 1 for everything else.
    s.nbZahlart->addWidget(li);
    s.nbZahlart->addWidget(ku);
    pf->addRow(s.nbZahlart);
    s.edHausbank = edit(s.pgPers, n("ed", "Hausbank"), 5);
    s.lbHausbank = label(s.pgPers, n("lb", "Hausbank"));
    auto* hb = new QHBoxLayout;
    hb->addWidget(s.edHausbank);
    hb->addWidget(s.lbHausbank);
    pf->addRow(QStringLiteral("&Hausbank:"), hb);
    s.edAdresseBank = edit(s.pgPers, n("ed", "AdresseBank"), 5);
    s.lbAdresseBank = label(s.pgPers, n("lb", "AdresseBank"));
    s.lbAnzahlBank = label(s.pgPers, n("lb", "AnzahlBank"));
    auto* ab = new QHBoxLayout;
    ab->addWidget(s.edAdresseBank);
    ab->addWidget(s.lbAdresseBank);
    ab->addWidget(s.lbAnzahlBank);
    pf->addRow(QStringLiteral("&Bank:"), ab);
    s.edPersWeh = edit(s.pgPers, n("ed", "PersWeh"), 5);
    s.lbPersWeh = label(s.pgPers, n("lb", "PersWeh"));
    auto* pw = new QHBoxLayout;
    pw->addWidget(s.edPersWeh);
    pw->addWidget(s.lbPersWeh);
    pf->addRow(QStringLiteral("&Währung"), pw);

    // ---- general-ledger page
    s.pgSach = new QWidget;
    s.pgSach->setObjectName(QStringLiteral("Sach-Konto"));
    auto* sf = new QFormLayout(s.pgSach);
    auto* art = new QGroupBox(QStringLiteral("&Mehrwertsteuer-Art"), s.pgSach);
    auto* al = new QHBoxLayout(art);
    s.rbKeine = new QRadioButton(QStringLiteral("nicht steuerbar"), art);
    s.rbKeine->setObjectName(n("rb", "MwstArtKeine"));
    s.rbVst = new QRadioButton(QStringLiteral("Vorsteuer"), art);
    s.rbVst->setObjectName(n("rb", "MwstArtVst"));
    s.rbUst = new QRadioButton(QStringLiteral("Umsatzsteuer"), art);
    s.rbUst->setObjectName(n("rb", "MwstArtUst"));
    for (QRadioButton* r : {s.rbKeine, s.rbVst, s.rbUst})
        al->addWidget(r);
    sf->addRow(art);
    // Builds an edit with a name label behind it. The two pointers are taken by reference so that
    // the members of the Seite are set here; passing them by value would leave the members unset.
    auto zeile = [&](const QString& cap, QLineEdit*& ed, QLabel*& lb, const char* edName, const char* lbName, int max) {
        ed = edit(s.pgSach, n("ed", edName), max);
        lb = label(s.pgSach, n("lb", lbName));
        auto* z = new QHBoxLayout;
        z->addWidget(ed);
        z->addWidget(lb);
        sf->addRow(cap, z);
    };
    zeile(QStringLiteral("Hausfinanz.:"), s.edHausfinanzamt, s.lbHausfinanzamt, "Sach_Hausfinanzamt", "Sach_Hausfinanzamt", 3);
    zeile(QStringLiteral("Mwst-&Bereich:"), s.edMwstBereich, s.lbMwstBereich, "MwstBereich", "MwstBereich", 5);
    zeile(QStringLiteral("UVA-&Detail:"), s.edUVADetail, s.lbUVADetail, "UVADetail", "UVADetail", 5);
    s.edMwstProzent = edit(s.pgSach, n("ed", "MwstProzent"), 8);
    s.cbProzentfix = check(s.pgSach, n("cb", "Prozentfix"), QStringLiteral("&Fix:"));
    // Shows the flag of the account's master data and cannot be changed in this dialog.
    s.cbProzentfix->setEnabled(false);
    auto* pz = new QHBoxLayout;
    pz->addWidget(s.edMwstProzent);
    pz->addWidget(new QLabel(QStringLiteral("%"), s.pgSach));
    pz->addWidget(s.cbProzentfix);
    sf->addRow(QStringLiteral("Mwst-&Prozent:"), pz);
    zeile(QStringLiteral("&Währung:"), s.edSachWeh, s.lbSachWeh, "SachWeh", "SachWeh", 5);
    s.edSachUIDNr = edit(s.pgSach, n("ed", "Sachkonto_UIDNr"), 20);
    sf->addRow(QStringLiteral("&UID-Nr:"), s.edSachUIDNr);
    s.edSachMwstNation = edit(s.pgSach, n("ed", "Sachkonto_MwstNation"), 3);
    s.lbSachMwstNation = label(s.pgSach, n("lb", "Sachkonto_MwstNation"));
    s.lbSachMwstNationCap = label(s.pgSach, n("lb", "Sachkonto_MwstNationCap"));
    s.lbSachMwstNationCap->setText(QStringLiteral("Mwst-Nation:"));
    auto* sn = new QHBoxLayout;
    sn->addWidget(s.edSachMwstNation);
    sn->addWidget(s.lbSachMwstNation);
    sf->addRow(s.lbSachMwstNationCap, sn);
    s.nbSachLieferart = new QStackedWidget(s.pgSach);
    s.nbSachLieferart->setObjectName(n("nx", "Sachkonto_Lieferart"));
    s.edSachLILieferart = edit(nullptr, n("ed", "Sachkonto_LILieferart"), 2);
    s.edSachKULieferart = edit(nullptr, n("ed", "Sachkonto_KULieferart"), 2);
    s.nbSachLieferart->addWidget(s.edSachLILieferart);
    s.nbSachLieferart->addWidget(s.edSachKULieferart);
    sf->addRow(QStringLiteral("&Lieferart"), s.nbSachLieferart);
    s.cbNichtVst = check(s.pgSach, n("cb", "Sachkonto_NichtVstAbzugsberech"), QStringLiteral("nicht Vst. abzugsberechtigt"));
    sf->addRow(QString(), s.cbNichtVst);
    s.cbEUOss = check(s.pgSach, n("cb", "EUOss"), QStringLiteral("EU-OSS"));
    sf->addRow(QString(), s.cbEUOss);
    s.edEUOSSHausfinanzamt = edit(s.pgSach, n("ed", "Sach_EUOSSHausfinanzamt"), 3);
    s.edEUOSSHausfinanzamt->setToolTip(QStringLiteral("EUOSS-Betriebsstätte"));
    s.lbEUOSS = label(s.pgSach, n("lb", "Sach_EUOSSHausfinanzamtName"));
    s.lbEUOSSCap = label(s.pgSach, n("lb", "Sach_EUOSSHausfinanzamt"));
    s.lbEUOSSCap->setText(QStringLiteral("EUOSS-Betr.:"));
    auto* eo = new QHBoxLayout;
    eo->addWidget(s.edEUOSSHausfinanzamt);
    eo->addWidget(s.lbEUOSS);
    sf->addRow(s.lbEUOSSCap, eo);

    s.pgLeer = new QWidget;
    s.pgLeer->setObjectName(QStringLiteral("Leer"));
    // The pages were created without a parent. Adding them to the stack makes them children of
    // box, so this has to come before the findChildren search below, which otherwise would miss
    // their edits.
    s.nb->addWidget(s.pgPers);
    s.nb->addWidget(s.pgSach);
    s.nb->addWidget(s.pgLeer);

    // The filter records an edit's text when it gets the focus. An edit without it would be
    // compared with the text of whichever edit had the focus before. Installing the filter twice
    // on the same edit does no harm, as Qt keeps one entry per filter object.
    for (QLineEdit* e : box->findChildren<QLineEdit*>())
        e->installEventFilter(this);
    for (QLineEdit* e : {s.edLILieferart, s.edKULieferart, s.edSachLILieferart, s.edSachKULieferart})
        e->installEventFilter(this);

    // ---- general-ledger handlers
    Seite* sp = &s;
    // The signal clicked comes from the user and not from setChecked, so showing the stored tax
    // type in a refresh does not run these handlers.
    ConnectGuarded(s.rbKeine, &QRadioButton::clicked, [this, sp] { MwstArtClick(*sp, maKeine); });
    ConnectGuarded(s.rbVst, &QRadioButton::clicked, [this, sp] { MwstArtClick(*sp, maVorsteuer); });
    ConnectGuarded(s.rbUst, &QRadioButton::clicked, [this, sp] { MwstArtClick(*sp, maUmsatzsteuer); });
    // What a typed reference writes: the found record's id through setzen, false for none.
    const auto setze = [](auto rec, std::function<void(int32_t)> setzen) {
        if (!rec)
            return false;
        setzen(int32_t(rec->fID));
        return true;
    };
    // Text that is no whole number gives false, so the callers' && stops before any table is
    // searched.
    const auto code = [](const QString& t, int& c) {
        bool zahl = false;
        c = t.trimmed().toInt(&zahl);
        return zahl;
    };
    // Shared by both page types, as both write the same nation field of the movement; what follows
    // a change differs and is passed to Referenz separately.
    const auto nation = [this, sp, setze](const QString& t) {
        return setze(kbSuche<TBaseNation>([&](TBaseNation& r) { return norm(r.LCode()) == norm(t); }),
                     [this, sp](int32_t id) { KB(*sp)->fMwst_Nation_ID = id; });
    };
    // Returns the writer for one of the two delivery type fields. StammEnumID answers a negative
    // id for a text it does not know; then the field keeps its value and Referenz puts the old
    // text back.
    const auto lieferart = [this, sp](bool lieferant) {
        return [this, sp, lieferant](const QString& t) {
            const int32_t id = StammEnumID(lieferant ? EIDTLIUIDLieferart : EIDTKUUIDLieferart, t);
            if (id < 0)
                return false;
            if (lieferant)
                KB(*sp)->fLI_UID_Lieferart_ID = id;
            else
                KB(*sp)->fKU_UID_Lieferart_ID = id;
            return true;
        };
    };
    Referenz(
        s.edHausfinanzamt,
        [this, sp, setze](const QString& t) {
            return setze(kbSuche<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& r) { return norm(r.LNation_Code()) == norm(t); }),
                         [this, sp](int32_t id) { KB(*sp)->fMwst_Hausf_ID = id; });
        },
        [this, sp] { Melden(*sp, bhvcSach_Hausfinanzamt); });
    Referenz(
        s.edMwstBereich,
        [this, sp, setze, code](const QString& t) {
            int c = 0;
            return code(t, c) && setze(kbSuche<TBaseMwstBereich>([&](TBaseMwstBereich& r) { return r.fCode == c; }),
                                       [this, sp](int32_t id) { KB(*sp)->fMwst_Bereich_ID = id; });
        },
        [this, sp] { Melden(*sp, bhvcSach_MwstBereich); });
    Referenz(
        s.edUVADetail,
        [this, sp, code](const QString& t) {
            // The code alone does not identify a detail. It is looked up together with the nation
            // of the movement's current tax office and the tax type, where anything other than
            // input tax counts as sales tax. Without a tax office nothing is found, so that one
            // has to be entered first.
            int c = 0;
            const auto hf = StammLiesID<TBaseHausfinanzamt>(KB(*sp)->fMwst_Hausf_ID);
            const TMwstart art = sp->rbVst->isChecked() ? maVorsteuer : maUmsatzsteuer;
            auto d = code(t, c) && hf ? kbSuche<TBaseUVADetail>([&](TBaseUVADetail& r) {
                return r.fNation_ID == hf->fNation_ID && r.LMwst_Art_Nr() == art && r.fCode == c;
            })
                                      : nullptr;
            // Only a detail the helper allows for this side counts as found.
            if (!d || !Hlp(*sp)->UVADetailFilter(d.get()))
                return false;
            KB(*sp)->fUVA_Detail_ID = d->fID;
            return true;
        },
        [this, sp] { Melden(*sp, bhvcSach_UVADetail); });
    Referenz(s.edSachMwstNation, nation, [this, sp] { SachNationVerlassen(*sp); });
    for (bool lieferant : {true, false})
        Referenz(lieferant ? s.edSachLILieferart : s.edSachKULieferart, lieferart(lieferant), [this, sp] {
            // The message follows the selected tax type. With neither type selected the id is
            // stored but no helper is told.
            if (sp->rbVst->isChecked())
                Melden(*sp, bhvcSach_LILieferart);
            else if (sp->rbUst->isChecked())
                Melden(*sp, bhvcSach_KULieferart);
        });
    Referenz(
        s.edEUOSSHausfinanzamt,
        [this, sp, setze](const QString& t) {
            // An empty text is a valid entry here and removes the branch. A typed code has to
            // match a tax office that IstEUOSSBetriebsstaette accepts. There is no follow-up
            // function, so Referenz simply stores the value.
            if (t.trimmed().isEmpty()) {
                KB(*sp)->fEUOSS_Betr_Hausf_ID = 0;
                return true;
            }
            return setze(kbSuche<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& r) {
                             return norm(r.LNation_Code()) == norm(t) && TBuchenHlp::IstEUOSSBetriebsstaette(&r);
                         }),
                         [this, sp](int32_t id) { KB(*sp)->fEUOSS_Betr_Hausf_ID = id; });
        },
        nullptr, true);
    ConnectGuarded(s.cbNichtVst, &QCheckBox::clicked, [this, sp] {
        if (inrefresh)
            return;
        KB(*sp)->fNichtVstAbzugsberch = sp->cbNichtVst->isChecked();
        Melden(*sp, bhvcSach_nichtVstAbzug);
    });
    ConnectGuarded(s.edMwstProzent, &QLineEdit::editingFinished, [this, sp] {
        // Leaving the edit with the text it had on entry changes nothing. Otherwise a decimal
        // comma is turned into a point before parsing, so "7,5" is read as 7.5, and the helper is
        // told after the movement holds the new rate.
        if (sp->edMwstProzent->text() == entertext)
            return;
        KB(*sp)->fMwst_Prozent = Currency::FromString(QString(sp->edMwstProzent->text().trimmed()).replace(u',', u'.'));
        entertext = sp->edMwstProzent->text();
        Melden(*sp, bhvcSach_MwstProzent);
    });
    ConnectGuarded(s.edSachUIDNr, &QLineEdit::editingFinished, [this, sp] { KB(*sp)->SUIDNR(sp->edSachUIDNr->text().trimmed()); });
    ConnectGuarded(s.cbEUOss, &QCheckBox::clicked, [this, sp] {
        if (inrefresh)
            return;
        // The marking has no field of its own: it is the text "EUOSS" in the identification
        // number. Ticking therefore overwrites the number, and removing the tick clears both the
        // number and the branch, so that no branch remains without the marking.
        if (sp->cbEUOss->isChecked()) {
            sp->edSachUIDNr->setText(QStringLiteral("EUOSS"));
            KB(*sp)->SUIDNR(QStringLiteral("EUOSS"));
        } else {
            sp->edSachUIDNr->clear();
            KB(*sp)->SUIDNR(QString());
            KB(*sp)->fEUOSS_Betr_Hausf_ID = 0;
            sp->edEUOSSHausfinanzamt->clear();
        }
    });
    ConnectGuarded(s.edSachWeh, &QLineEdit::editingFinished, [this, sp] { WaehrungVerlassen(*sp, sp->edSachWeh); });

    // ---- customer/vendor handlers
    ConnectGuarded(s.edPersWeh, &QLineEdit::editingFinished, [this, sp] { WaehrungVerlassen(*sp, sp->edPersWeh); });
    ConnectGuarded(s.edNettotage, &QLineEdit::editingFinished, [this, sp] {
        // Text that is no number counts as 0 days. The value goes into the header at once because
        // the due date beside it is calculated from the header, not from the edit.
        OP(*sp)->fNettotage = sp->edNettotage->text().trimmed().toInt();
        NettoAlsDatum(*sp);
    });
    ConnectGuarded(s.edValutaDatum, &QLineEdit::editingFinished, [this, sp] {
        OP(*sp)->SValuta(sp->edValutaDatum->GetAsDateTime());
        NettoAlsDatum(*sp);
    });
    ConnectGuarded(s.nbRaten, &QPushButton::clicked, [this, sp] { RatenClick(*sp); });
    ConnectGuarded(s.nbRatenLoeschen, &QPushButton::clicked, [this, sp] { RatenLoeschenClick(*sp); });
    ConnectGuarded(s.cbAnzahlung, &QCheckBox::clicked, [this, sp] {
        // Both sides carry one marking of the line.
        Seite& andere = sp->soll ? H : S;
        // Calling setChecked does not emit clicked, so the two boxes cannot set each other off in
        // a loop.
        andere.cbAnzahlung->setChecked(sp->cbAnzahlung->isChecked());
    });
    ConnectGuarded(s.edSteuerUndEA, &QLineEdit::editingFinished, [this, sp] { SEAVerlassen(*sp); });
    // A partner-side change is followed up by both helpers: the other side's tax office may move.
    const auto persGeaendert = [this, sp](TBuchenHlpValueChanged was) {
        // The order matters: the side's own helper takes the change first, then the other side's
        // tax office is adapted if the nation changed, and after that the other helper hears that
        // its contra account moved. The refresh comes last so that it shows what both helpers
        // changed. The nation may be null when the movement has none.
        return [this, sp, was] {
            Hlp(*sp)->ValueHasChanged(was);
            TBuchenHlp* andere = Hlp(sp->soll ? H : S);
            if (was == bhvcPers_Mwst_Nation) {
                auto n = StammLiesID<TBaseNation>(KB(*sp)->fMwst_Nation_ID);
                andere->UpdateHausfinanzamtIfEUOSS(n.get());
            }
            andere->ValueHasChanged(bhvcGegenkonto);
            RefreshData();
        };
    };
    Referenz(s.edPersMwstNation, nation, persGeaendert(bhvcPers_Mwst_Nation));
    for (bool lieferant : {true, false})
        Referenz(lieferant ? s.edLILieferart : s.edKULieferart, lieferart(lieferant),
                 persGeaendert(lieferant ? bhvcPers_LILieferart : bhvcPers_KULieferart));
    // The identification numbers, bank connections and house banks of the account's own address.
    const auto adresse = [this, sp] {
        const auto konto = kontoLies(KB(*sp)->fKonto_ID);
        return konto ? kontoAdresse(*konto) : 0;
    };
    Referenz(
        s.edUIDNummer,
        [this, sp, adresse](const QString& t) {
            // An empty entry clears the number. Any other text must be one of the numbers stored
            // for the account's address, and the stored spelling is written to the movement, not
            // the typed one.
            if (t.trimmed().isEmpty()) {
                KB(*sp)->SUIDNR(QString());
                return true;
            }
            const int32_t a = adresse();
            auto u = kbSuche<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& r) { return r.fAdresse_ID == a && norm(r.LUID_Nummer()) == norm(t); });
            if (!u)
                return false;
            KB(*sp)->SUIDNR(u->LUID_Nummer().trimmed());
            return true;
        },
        persGeaendert(bhvcPers_UIDNr), true);
    Referenz(
        s.edAdresseBank,
        [this, sp, adresse, setze, code](const QString& t) {
            int c = 0;
            const int32_t a = adresse();
            // An empty entry removes the bank. The fresh record serves just to make setze return
            // true; its id is ignored and 0 is written. A typed code counts together with the
            // address, so the same code at another address is not found.
            if (t.trimmed().isEmpty())
                return setze(std::make_unique<TBaseAdresseBank>(), [this, sp](int32_t) { OP(*sp)->fAdresse_Bank_ID = 0; });
            return code(t, c) && setze(kbSuche<TBaseAdresseBank>([&](TBaseAdresseBank& r) { return r.fAdresse_ID == a && r.fCode == c; }),
                                       [this, sp](int32_t id) { OP(*sp)->fAdresse_Bank_ID = id; });
        },
        [this, sp] { PersAnzeigen(*sp); }, true);
    Referenz(
        s.edHausbank,
        [this, sp, setze, code](const QString& t) {
            int c = 0;
            // Works like the bank above with an empty record for "none", but house banks are
            // searched by their code alone.
            if (t.trimmed().isEmpty())
                return setze(std::make_unique<TBaseHausbank>(), [this, sp](int32_t) { OP(*sp)->fHausbank_ID = 0; });
            return code(t, c) && setze(kbSuche<TBaseHausbank>([&](TBaseHausbank& r) { return r.fCode == c; }),
                                       [this, sp](int32_t id) { OP(*sp)->fHausbank_ID = id; });
        },
        [this, sp] { PersAnzeigen(*sp); }, true);
}

void TfmBuchenKontoEinst::Referenz(QLineEdit* ed, std::function<bool(const QString&)> schreiben, std::function<void()> geaendert,
                                   bool leerErlaubt)
{
    // Common course of a typed reference: compare with entertext, let schreiben look the text up
    // and store the id, then run geaendert. With "DE" on entry, "xx" matches nothing and turns
    // back into "DE", while " at " is stored and shown as "AT". The inrefresh test is needed
    // because disabling the focused edit during a redraw can move the focus and emit
    // editingFinished.
    ConnectGuarded(ed, &QLineEdit::editingFinished, [this, ed, schreiben, geaendert, leerErlaubt] {
        if (inrefresh)
            return;
        const QString vorher = entertext;
        // A reference that must not be empty gets its previous text back without a message, and
        // the record keeps its id.
        if (ed->text().trimmed().isEmpty() && !leerErlaubt) {
            ed->setText(vorher);
            return;
        }
        if (ed->text() == vorher)
            return;
        if (!schreiben(ed->text())) {
            // A text that names nothing: the previous value returns.
            ed->setText(vorher);
            return;
        }
        ed->setText(norm(ed->text()));
        // Remembered before the follow-up runs. Enter emits editingFinished and leaving the edit
        // emits it again; the second time the text equals entertext and nothing is stored or
        // reported twice.
        entertext = ed->text();
        if (geaendert)
            geaendert();
    });
}

// Just takes note of the text and passes the event on. Qt delivers the focus-out of the old edit
// before the focus-in of the new one, so the old edit's handler still sees its own entry text.
bool TfmBuchenKontoEinst::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* ed = qobject_cast<QLineEdit*>(o))
            entertext = ed->text();
    return TFormBase::eventFilter(o, e);
}

// Valid after InitDataSource, which creates fHlp; there is no null test here.
TBuchenHlp* TfmBuchenKontoEinst::Hlp(const Seite& s) const { return s.soll ? fHlp->GetSoll() : fHlp->GetHaben(); }

// A side without an account, or with one that cannot be read, is reported as a general-ledger
// account. Where that difference matters the caller has to test fKonto_ID itself, as Restore and
// nbResetClick do. Each call reads the account from the table.
TKontoart TfmBuchenKontoEinst::Art(const Seite& s) const
{
    TKontoBewegung* kb = KB(s);
    if (!kb || kb->fKonto_ID == 0)
        return kaSachkonto;
    const auto k = kontoLies(kb->fKonto_ID);
    return k ? k->LKontoart_Nr() : kaSachkonto;
}

namespace {
// The dialog keeps its own copy of an agreement; none frees it.
void ratenKopie(std::unique_ptr<TRatenMgrRec>& eigene, const TRatenMgrRec* value)
{
    // Null stands for "no agreement" and empties the target. Otherwise the target object is
    // created if needed and overwritten through AssignTo, so the source keeps its owner.
    if (!value) {
        eigene.reset();
        return;
    }
    if (!eigene)
        eigene = std::make_unique<TRatenMgrRec>();
    value->AssignTo(*eigene);
}
} // namespace

void TfmBuchenKontoEinst::SetSollRatenKonfig(const TRatenMgrRec* value) { ratenKopie(fSollRaten, value); }

void TfmBuchenKontoEinst::SetHabenRatenKonfig(const TRatenMgrRec* value) { ratenKopie(fHabenRaten, value); }

// Sets the value of one side in the form's memory. The page shows it at the next refresh, and the
// caller's header receives it after an OK.
void TfmBuchenKontoEinst::SetSteuerUndEA(bool soll, TSteuerUndEAArt value) { (soll ? fSollSEA : fHabenSEA) = value; }

// Carries the settings this dialog works on, in both directions: into the form's copies at the
// start and back to the caller after an OK. A further field edited here has to be added, or its
// change is lost on the way back. The amounts and the debit/credit flag are not included;
// InitDataSource copies that flag itself.
void TfmBuchenKontoEinst::CopySachKontoInfo(const TBaseKontoBewegung& von, TBaseKontoBewegung& nach)
{
    nach.fKonto_ID = von.fKonto_ID;
    nach.fMwst_Art_ID = von.fMwst_Art_ID;
    nach.fMwst_Hausf_ID = von.fMwst_Hausf_ID;
    nach.fMitGegenUVADetail = bool(von.fMitGegenUVADetail);
    nach.fBetragstyp_ID = von.fBetragstyp_ID;
    nach.fMwst_Bereich_ID = von.fMwst_Bereich_ID;
    nach.fMwst_Prozent = Currency(von.fMwst_Prozent);
    nach.fUVA_Detail_ID = von.fUVA_Detail_ID;
    nach.SUIDNR(const_cast<TBaseKontoBewegung&>(von).LUIDNR());
    nach.fKU_UID_Lieferart_ID = von.fKU_UID_Lieferart_ID;
    nach.fLI_UID_Lieferart_ID = von.fLI_UID_Lieferart_ID;
    nach.fMwst_Nation_ID = von.fMwst_Nation_ID;
    nach.fWaehrung_1_ID = von.fWaehrung_1_ID;
    nach.fWaehrung_Auto_ID = von.fWaehrung_Auto_ID;
    nach.fUST_Version_ID = von.fUST_Version_ID;
    nach.fNichtVstAbzugsberch = bool(von.fNichtVstAbzugsberch);
    nach.fEUOSS_Betr_Hausf_ID = von.fEUOSS_Betr_Hausf_ID;
}

// Sets up the form's own records, so that a cancelled dialog leaves the caller's untouched. Each
// pointer may be null; the matching copy then stays as Init left it. RatenUseNetto has to be set
// beforehand, since the instalment amounts are determined here.
void TfmBuchenKontoEinst::InitDataSource(TKontoBewegung* SollBew, TKontoBewegung* HabenBew, TOPHeader* SollZahlBed,
                                         TOPHeader* HabenZAhlBed, TJournalHeader* JH)
{
    fSollKB = std::make_unique<TKontoBewegung>();
    fHabenKB = std::make_unique<TKontoBewegung>();
    fSollOP = std::make_unique<TOPHeader>();
    fHabenOP = std::make_unique<TOPHeader>();
    for (TRecord* r : {static_cast<TRecord*>(fSollKB.get()), static_cast<TRecord*>(fHabenKB.get()),
                       static_cast<TRecord*>(fSollOP.get()), static_cast<TRecord*>(fHabenOP.get())})
        r->Init();
    if (SollZahlBed)
        TOPHeader::CopyZahlBedInfo(*SollZahlBed, *fSollOP);
    if (HabenZAhlBed)
        TOPHeader::CopyZahlBedInfo(*HabenZAhlBed, *fHabenOP);
    if (SollBew) {
        CopySachKontoInfo(*SollBew, *fSollKB);
        fSollKB->fSollbuchung = bool(SollBew->fSollbuchung);
    }
    if (HabenBew) {
        CopySachKontoInfo(*HabenBew, *fHabenKB);
        fHabenKB->fSollbuchung = bool(HabenBew->fSollbuchung);
    }
    // The payment headers take the account from the movement copies, so these lines must follow
    // the copying above.
    fSollOP->fKonto_ID = fSollKB->fKonto_ID;
    fHabenOP->fKonto_ID = fHabenKB->fKonto_ID;
    // Reads the caller's movement because CopySachKontoInfo does not carry amounts. A missing
    // movement or one without an account gives 0, which RatenClick later replaces by a sample
    // amount.
    auto betrag = [this](TKontoBewegung* b) {
        if (!b || b->fKonto_ID == 0)
            return Currency();
        TbetragRec* r = RatenUseNetto ? b->LNetto_Betrag() : b->LKonto_Betrag();
        return r ? r->LBetragPrimaer() : Currency();
    };
    fRatenBetragSoll = betrag(SollBew);
    fRatenBetragHaben = betrag(HabenBew);
    fBelegart = JH ? StammLiesID<TBaseBelegart>(JH->fBelegart_ID) : nullptr;
    fHlp = std::make_unique<TBuchenHlpZeile>(QStringLiteral("BUCHEN"));
    // The helpers get the same record objects that the edits write to. That is why a handler
    // stores its value first and then merely names the kind of change in ValueHasChanged.
    fHlp->Fill(JH, fSollKB.get(), fHabenKB.get(), nullptr);
    fHlp->GetSoll()->SetBuchungserfassungInaktiv(true);
    fHlp->GetHaben()->SetBuchungserfassungInaktiv(true);
}

// Chooses the leading movement of the line. A customer or vendor side wins, debit before credit.
// Only then do the general-ledger rules below apply.
TKontoBewegung* TfmBuchenKontoEinst::HauptKtoBew() const
{
    auto hatKonto = [](TKontoBewegung* b) { return b && b->fKonto_ID != 0; };
    const TKontoart sa = Art(S), ha = Art(H);
    if (hatKonto(fSollKB.get()) && sa != kaSachkonto)
        return fSollKB.get();
    if (hatKonto(fHabenKB.get()) && ha != kaSachkonto)
        return fHabenKB.get();
    // With two general-ledger accounts the tax on the credit side decides: if credit carries a tax
    // type, the debit movement is the leading one, and if credit is untaxed, the credit movement
    // is.
    if (hatKonto(fSollKB.get()) && hatKonto(fHabenKB.get()))
        return fHabenKB->LMwst_Art_Nr() != maKeine ? fSollKB.get() : fHabenKB.get();
    // Reached when at most one side has an account and that one is a general-ledger account. The
    // contra movement known to a helper then counts, for instance the main movement of a split
    // booking, and failing that the debit copy.
    if (TKontoBewegung* g = fHlp ? static_cast<TKontoBewegung*>(fHlp->GetHaben()->GegenKontoBewegung()) : nullptr)
        return g;
    if (TKontoBewegung* g = fHlp ? static_cast<TKontoBewegung*>(fHlp->GetSoll()->GegenKontoBewegung()) : nullptr)
        return g;
    return fSollKB ? fSollKB.get() : fHabenKB.get();
}

// ---------------------------------------------------------------- refresh

void TfmBuchenKontoEinst::RefreshData()
{
    // Redraws both sides from the records. The scope guard clears the flag even when a read
    // throws; a flag left set would make most edits ignore all further input.
    inrefresh = true;
    const auto ende = qScopeGuard([this] { inrefresh = false; });
    for (Seite* s : {&S, &H})
        SeiteAnzeigen(*s);
    // RatenKnoepfe looks at whether the instalment button is enabled, which OPRegel decides. For
    // the credit side OPRegel runs afterwards and sets the delete button itself, so both sides end
    // with the same rule: document type fits and an agreement exists.
    OPRegel(S);
    RatenKnoepfe();
    OPRegel(H);
    // Comes last because SachFreigaben looks at the radio buttons that SachAnzeigen has just set,
    // and it is needed for a visible general-ledger page only.
    for (Seite* s : {&S, &H})
        if (s->nb->currentWidget() == s->pgSach)
            SachFreigaben(*s);
}

// Picks the page by the account: none or unreadable gives the empty page, a general-ledger account
// its tax page, anything else the customer and vendor page. Just the chosen page is filled; the
// edits of the others keep their old contents.
void TfmBuchenKontoEinst::SeiteAnzeigen(Seite& s)
{
    TKontoBewegung* kb = KB(s);
    const auto konto = kontoLies(kb->fKonto_ID);
    s.edKtonr->setText(konto ? konto->LKtonr().trimmed() : QString());
    s.edKurztext->setText(konto ? konto->LKurztext().trimmed() : QString());
    if (!konto) {
        s.nb->setCurrentWidget(s.pgLeer);
        return;
    }
    if (Art(s) == kaSachkonto) {
        s.nb->setCurrentWidget(s.pgSach);
        SachAnzeigen(s);
    } else {
        s.nb->setCurrentWidget(s.pgPers);
        PersAnzeigen(s);
    }
}

// Fills the general-ledger page from the movement. References are read by id, and one that is
// missing leaves its code and name empty, which Restore later relies on when it looks for missing
// entries.
void TfmBuchenKontoEinst::SachAnzeigen(Seite& s)
{
    TKontoBewegung* kb = KB(s);
    TBuchenHlp* hlp = Hlp(s);
    const auto konto = kontoLies(kb->fKonto_ID);
    const auto sach = konto ? StammLiesID<TBaseSachkonto>(konto->fSachkonto_ID) : nullptr;
    const bool sammel = sach && kbLies<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& r) { r.SetKeyRSachkonto(sach->fID); });
    const TMwstart kontoArt = hlp->GetMwstArt();
    // What can be chosen follows the tax type the helper reports for the account, while what is
    // selected follows the movement. An account listed as a collective tax account cannot be
    // switched to untaxed.
    s.rbKeine->setEnabled(!sammel);
    s.rbVst->setEnabled(kontoArt == maVorsteuer);
    s.rbUst->setEnabled(kontoArt == maUmsatzsteuer);
    const TMwstart art = kb->LMwst_Art_Nr();
    // Qt ignores unchecking the selected button of an exclusive group. The old selection
    // disappears when another button is checked, so the one call with true settles the result
    // whatever the order.
    s.rbKeine->setChecked(art == maKeine);
    s.rbVst->setChecked(art == maVorsteuer);
    s.rbUst->setChecked(art == maUmsatzsteuer);
    const auto hf = StammLiesID<TBaseHausfinanzamt>(kb->fMwst_Hausf_ID);
    s.edHausfinanzamt->setText(hf ? hf->LNation_Code().trimmed() : QString());
    const auto hfNation = hf ? StammLiesID<TBaseNation>(hf->fNation_ID) : nullptr;
    s.lbHausfinanzamt->setText(hfNation ? hfNation->LBezeichnung().trimmed() : QString());
    const auto mb = StammLiesID<TBaseMwstBereich>(kb->fMwst_Bereich_ID);
    s.edMwstBereich->setText(mb ? QString::number(mb->fCode) : QString());
    s.lbMwstBereich->setText(mb ? mb->LBezeichnung().trimmed() : QString());
    const auto uva = StammLiesID<TBaseUVADetail>(kb->fUVA_Detail_ID);
    s.edUVADetail->setText(uva ? QString::number(uva->fCode) : QString());
    s.lbUVADetail->setText(uva ? uva->LBezeichnung().trimmed() : QString());
    s.edMwstProzent->setText(satzText(Currency(kb->fMwst_Prozent)));
    s.cbProzentfix->setChecked(sach && bool(sach->fMwst_Prozent_Fix));
    const auto weh = StammLiesID<TBaseWaehrung>(kb->fWaehrung_1_ID);
    s.edSachWeh->setText(weh ? QString::number(weh->fCode) : QString());
    s.lbSachWeh->setText(weh ? weh->LBezeichnung().trimmed() : QString());
    s.edSachUIDNr->setText(kb->LUIDNR().trimmed());
    const auto nation = StammLiesID<TBaseNation>(kb->fMwst_Nation_ID);
    s.edSachMwstNation->setText(nation ? nation->LCode().trimmed() : QString());
    s.lbSachMwstNation->setText(nation ? nation->LBezeichnung().trimmed() : QString());
    // Input tax shows the vendor's delivery type; sales tax and untaxed both show the customer's.
    // The caption of the nation follows the same test.
    s.nbSachLieferart->setCurrentWidget(art == maVorsteuer ? s.edSachLILieferart : s.edSachKULieferart);
    s.edSachLILieferart->setText(StammEnumKurz(kb->fLI_UID_Lieferart_ID));
    s.edSachKULieferart->setText(StammEnumKurz(kb->fKU_UID_Lieferart_ID));
    s.lbSachMwstNationCap->setText(art == maVorsteuer ? QStringLiteral("Lieferland:") : QStringLiteral("Best.-Land:"));
    s.cbNichtVst->setChecked(bool(kb->fNichtVstAbzugsberch));
    const QString uid = norm(kb->LUIDNR());
    // Both spellings in the number tick the box, while a click in the dialog writes "EUOSS".
    s.cbEUOss->setChecked(uid == u"MOSS" || uid == u"EUOSS");
    const auto oss = StammLiesID<TBaseHausfinanzamt>(kb->fEUOSS_Betr_Hausf_ID);
    s.edEUOSSHausfinanzamt->setText(oss ? oss->LNation_Code().trimmed() : QString());
    s.lbEUOSS->setText(oss ? oss->LSteuernummer().trimmed() : QString());
}

// Decides which general-ledger edits are open. An untaxed movement locks the tax fields; the
// further conditions depend on the account's master data, the client's settings and the other
// side. It runs after the page was filled and changes no record.
void TfmBuchenKontoEinst::SachFreigaben(Seite& s)
{
    TKontoBewegung* kb = KB(s);
    TBuchenHlp* hlp = Hlp(s);
    const auto konto = kontoLies(kb->fKonto_ID);
    const auto sach = konto ? StammLiesID<TBaseSachkonto>(konto->fSachkonto_ID) : nullptr;
    const bool sammel = sach && kbLies<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& r) { r.SetKeyRSachkonto(sach->fID); });
    const bool steuerbar = kb->LMwst_Art_Nr() != maKeine;
    bool fix = false, erlaubt = true, netto = false;
    Currency prozent;
    // The defaults hold if the helper leaves a value alone. Of the four results, fix and erlaubt
    // are used: the rate is open for a taxed movement when it is allowed and not fixed.
    fHlp->GetSyncInfo(fix, erlaubt, netto, prozent);
    s.edMwstProzent->setEnabled(steuerbar && erlaubt && !fix);
    s.edHausfinanzamt->setEnabled(steuerbar);
    s.edMwstBereich->setEnabled(steuerbar);
    s.cbNichtVst->setEnabled(steuerbar && !sammel);
    // The delivery type is locked when the client setting asks for it and the account has a
    // delivery type of its own. The same lock covers the UVA detail below.
    const bool lieferartFix = MandantDivEinstellung2 && MandantDivEinstellung2->LLieferartSachkontoFixiert() && sach
                              && sach->fLieferart_ID != 0;
    const bool lieferart = steuerbar && !lieferartFix;
    s.edSachLILieferart->setEnabled(lieferart);
    s.edSachKULieferart->setEnabled(lieferart);
    const auto uva = StammLiesID<TBaseUVADetail>(kb->fUVA_Detail_ID);
    s.edUVADetail->setEnabled(lieferart && uva && hlp->UVADetailFilter(uva.get()));
    TKontoBewegung* andere = KB(s.soll ? H : S);
    // A customer or vendor on the other side governs the nation and the identification number, so
    // they can be typed here just when the other side is empty or a general-ledger account.
    const bool andereOhneOderSach = !andere || andere->fKonto_ID == 0 || Art(s.soll ? H : S) == kaSachkonto;
    s.edSachMwstNation->setEnabled(steuerbar && andereOhneOderSach);
    bool uidFrei = steuerbar && andereOhneOderSach;
    // The contra account can also lie outside this line, as in a split booking. If it is a
    // customer or vendor with the same number and the same nation, the number came along with it
    // and stays locked.
    if (auto* g = hlp->GegenKontoBewegung())
        if (g->fKonto_ID != 0) {
            const auto gk = kontoLies(g->fKonto_ID);
            if (gk && gk->LKontoart_Nr() != kaSachkonto && norm(g->LUIDNR()) == norm(kb->LUIDNR())
                && g->fMwst_Nation_ID == kb->fMwst_Nation_ID)
                uidFrei = false;
        }
    s.edSachUIDNr->setEnabled(uidFrei);
    // The one-stop-shop marking is offered only for a sale into another EU country of its own tax office.
    const QString uid = norm(kb->LUIDNR());
    const auto hf = StammLiesID<TBaseHausfinanzamt>(kb->fMwst_Hausf_ID);
    const auto eigenesHF = firmenStamm ? StammLiesID<TBaseHausfinanzamt>(firmenStamm->fHausfinanzamt_ID) : nullptr;
    const bool eigeneNation = eigenesHF && kb->fMwst_Nation_ID == eigenesHF->fNation_ID;
    // All conditions must hold together: the number is locked, empty or already a marking, the
    // movement's nation is that of its tax office, that office has a tax number, and sales tax is
    // selected. The company's own nation is excluded, except on the credit side when a branch is
    // already stored. With a company office in nation 1, a movement and office both in nation 2
    // pass; both in nation 1 do not.
    const bool oss = !uidFrei && MandantDivEinstellung && MandantDivEinstellung->LEUOSSVerwenden()
                     && (uid.isEmpty() || uid == u"EUOSS" || uid == u"MOSS") && hf && kb->fMwst_Nation_ID != 0
                     && kb->fMwst_Nation_ID == hf->fNation_ID
                     && (!eigeneNation || (!s.soll && kb->fEUOSS_Betr_Hausf_ID != 0))
                     && !hf->LSteuernummer().trimmed().isEmpty() && s.rbUst->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(s.cbEUOss), static_cast<QWidget*>(s.edEUOSSHausfinanzamt),
                       static_cast<QWidget*>(s.lbEUOSSCap), static_cast<QWidget*>(s.lbEUOSS)})
        w->setVisible(oss);
    // Has to follow the general rule above, which opened the tax office for each taxed movement.
    // With the marking on offer the office is settled and must not be changed by hand.
    if (oss)
        s.edHausfinanzamt->setEnabled(false);
}

// Fills the customer and vendor page from the movement (tax data, currency) and from the payment
// header (terms, payment type, dunning, banks). It overwrites what stands in the edits, so values
// still to be kept must be in the records before it is called.
void TfmBuchenKontoEinst::PersAnzeigen(Seite& s)
{
    TKontoBewegung* kb = KB(s);
    TOPHeader* op = OP(s);
    const bool lieferant = Art(s) == kaLieferantenkonto;
    s.nbZahlart->setCurrentIndex(lieferant ? 0 : 1);
    s.nbLieferart->setCurrentIndex(lieferant ? 0 : 1);
    s.lbPersMwstNationCap->setText(lieferant ? QStringLiteral("Lieferland:") : QStringLiteral("Best.-Land:"));
    s.edUIDNummer->setText(kb->LUIDNR().trimmed());
    s.edValutaDatum->SetAsDateTime(op->LValuta());
    s.edSkontotage1->setText(QString::number(op->fSkontotage_1));
    s.edSkontoprozent1->setText(satzText(Currency(op->fSkontoprozent_1)));
    s.edSkontotage2->setText(QString::number(op->fSkontotage_2));
    s.edSkontoprozent2->setText(satzText(Currency(op->fSkontoprozent_2)));
    s.edNettotage->setText(QString::number(op->fNettotage));
    s.cbSofortFaellig->setChecked(bool(op->fSofortFaellig));
    s.edKuZahlart->setText(StammEnumKurz(op->fKU_Zahlart_ID));
    s.edLiZahlart->setText(StammEnumKurz(op->fLI_Zahlart_ID));
    s.edMahnstufe->setText(QString::number(op->fMahnstufe));
    s.edMahnsperre->setText(StammEnumKurz(op->fMahnsperre_ID));
    s.cbEinziehungssperre->setChecked(bool(op->fEinziehungssperre));
    s.cbMahnstufeFix->setChecked(bool(op->fMahnstufe_Fixieren));
    s.cbUeberweisungssperre->setChecked(bool(op->fUeberweisungssperre));
    s.edZahlungsRef->setText(op->LZahlungsreferenz().trimmed());
    const auto nation = StammLiesID<TBaseNation>(kb->fMwst_Nation_ID);
    s.edPersMwstNation->setText(nation ? nation->LCode().trimmed() : QString());
    s.lbPersMwstNation->setText(nation ? nation->LBezeichnung().trimmed() : QString());
    s.edLILieferart->setText(StammEnumKurz(kb->fLI_UID_Lieferart_ID));
    s.edKULieferart->setText(StammEnumKurz(kb->fKU_UID_Lieferart_ID));
    TKontoBewegung* andere = KB(s.soll ? H : S);
    // The delivery type is shown here just as long as the other side has no account; otherwise it
    // belongs to that side.
    s.nbLieferart->setVisible(!andere || andere->fKonto_ID == 0);
    const auto hb = StammLiesID<TBaseHausbank>(op->fHausbank_ID);
    s.edHausbank->setText(hb ? QString::number(hb->fCode) : QString());
    const auto hbBank = hb ? StammLiesID<TBaseBank>(hb->fBank_ID) : nullptr;
    s.lbHausbank->setText(hbBank ? hbBank->LBezeichnung_1().trimmed() : QString());
    const auto ab = StammLiesID<TBaseAdresseBank>(op->fAdresse_Bank_ID);
    s.edAdresseBank->setText(ab ? QString::number(ab->fCode) : QString());
    const auto abBank = ab ? StammLiesID<TBaseBank>(ab->fBank_ID) : nullptr;
    s.lbAdresseBank->setText(abBank ? abBank->LBezeichnung_1().trimmed() : QString());
    const auto weh = StammLiesID<TBaseWaehrung>(kb->fWaehrung_1_ID);
    s.edPersWeh->setText(weh ? QString::number(weh->fCode) : QString());
    s.lbPersWeh->setText(weh ? weh->LBezeichnung().trimmed() : QString());
    // Comes from the form's own value for the side, not from the header copy. The enumeration id
    // is the base plus the ordinal, so ordinal 2 is looked up as base + 2; SEAVerlassen subtracts
    // the base again.
    const TSteuerUndEAArt sea = SteuerUndEA(s.soll);
    s.edSteuerUndEA->setText(StammEnumKurz(EIDTSteuerUndEAArt
                                      + int32_t(sea)));
    const bool ea = firmenStamm && bool(firmenStamm->fEinAus_Modus);
    s.cbAnzahlung->setText(ea ? QStringLiteral("E/A Rechnung") : QStringLiteral("Anzahlungsrechnung"));
    NettoAlsDatum(s);
    BankAnzahl(s);
}

// Adds the net days to the value date, as a TDateTime counts whole days: a value of 45000 with 30
// net days gives day 45030. Without a value date the field stays empty instead of showing a date
// near the calendar's zero point.
void TfmBuchenKontoEinst::NettoAlsDatum(Seite& s)
{
    TOPHeader* op = OP(s);
    const TDateTime v = op->LValuta();
    s.edNettoAlsDatum->setText(leer(v) ? QString() : TDateTime(v.Value() + op->fNettotage).ToDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// Counts the bank connections of the account's address and mentions them from two upwards, as a
// hint that there is a choice. The label is cleared first, so each early return leaves it empty
// and no number of a previous account remains.
void TfmBuchenKontoEinst::BankAnzahl(Seite& s)
{
    TKontoBewegung* kb = KB(s);
    s.lbAnzahlBank->clear();
    if (kb->fKonto_ID == 0 || Art(s) == kaSachkonto)
        return;
    const auto konto = kontoLies(kb->fKonto_ID);
    if (!konto)
        return;
    int n = 0;
    TBaseAdresseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fAdresse_ID == kontoAdresse(*konto))
            ++n;
    if (n >= 2)
        s.lbAnzahlBank->setText(QString::number(n) + QStringLiteral(" Bankverbindungen"));
}

// Instalments, down-payment marking and tax treatment are open when the document type creates or
// extends open items. Without a document type all of them are locked. The marking is also locked
// while the side has a tax treatment other than 0, because SEAVerlassen ticks it then.
void TfmBuchenKontoEinst::OPRegel(Seite& s)
{
    const bool op = fBelegart
                    && (fBelegart->LOP_Bearbeitung_Nr() == opBildung || fBelegart->LOP_Bearbeitung_Nr() == opErweiterung);
    s.nbRaten->setEnabled(op);
    s.nbRatenLoeschen->setEnabled(op && Raten(s));
    s.cbAnzahlung->setEnabled(op && SteuerUndEA(s.soll) == TSteuerUndEAArt(0));
    s.edSteuerUndEA->setEnabled(op);
}

// Captions the button by whether an agreement exists and allows deleting just where editing is
// allowed. It relies on OPRegel having set the first button.
void TfmBuchenKontoEinst::RatenKnoepfe()
{
    for (Seite* s : {&S, &H}) {
        const bool hat = bool(Raten(*s));
        s->nbRaten->setText(hat ? QStringLiteral("Ä&ndern") : QStringLiteral("Neu"));
        s->nbRatenLoeschen->setEnabled(hat && s->nbRaten->isEnabled());
    }
}

// ---------------------------------------------------------------- handlers

void TfmBuchenKontoEinst::Melden(Seite& s, TBuchenHlpValueChanged was, bool gegenseite)
{
    // Call it after the movement holds the new value, since the helpers get the kind of change and
    // not the value. The side's own helper comes first, then the other one if asked for, and the
    // refresh shows what both derived from it.
    Hlp(s)->ValueHasChanged(was);
    if (gegenseite)
        Hlp(s.soll ? H : S)->ValueHasChanged(bhvcGegenkonto);
    RefreshData();
}

void TfmBuchenKontoEinst::MwstArtClick(Seite& s, TMwstart art)
{
    // A click on the button already selected also emits clicked; the comparison keeps it from
    // making the helpers derive everything anew.
    if (inrefresh || KB(s)->LMwst_Art_Nr() == art)
        return;
    KB(s)->SMwst_Art_Nr(art);
    Melden(s, bhvcSach_MwstArt);
}

// Runs after the nation id was stored and suggests the start of the identification number before
// the helpers are told.
void TfmBuchenKontoEinst::SachNationVerlassen(Seite& s)
{
    TKontoBewegung* kb = KB(s);
    const auto nation = StammLiesID<TNation>(kb->fMwst_Nation_ID);
    // Up to two characters are at most a country prefix and may be replaced; a longer text is a
    // number and stays. With tax office "DE", nation "AT" puts in "AT" and nation "DE" clears the
    // field. Membership in the EU is tested for the document date, not for today.
    if (s.edSachUIDNr->text().trimmed().size() <= 2 && nation && nation->EU_LandDatum(belegdatum)) {
        // An EU country's two letters start its identification number; the tax office's own none.
        const QString uid = norm(nation->LCode()) != norm(s.edHausfinanzamt->text()) ? nation->LISO_Code().trimmed() : QString();
        s.edSachUIDNr->setText(uid);
        kb->SUIDNR(uid);
    }
    Melden(s, bhvcSach_MwstNation);
}

// Serves the currency edit of both page types. A whole number is looked up as a currency code, any
// other text as the currency's name without regard to case.
void TfmBuchenKontoEinst::WaehrungVerlassen(Seite& s, QLineEdit* ed)
{
    const QString t = ed->text().trimmed();
    bool zahl = false;
    const int code = t.toInt(&zahl);
    std::unique_ptr<TBaseWaehrung> w;
    if (!t.isEmpty())
        w = kbSuche<TBaseWaehrung>([&](TBaseWaehrung& r) { return zahl ? r.fCode == code : norm(r.LBezeichnung()) == norm(t); });
    if (!w) {
        // Without a currency the movement books in the client's home currency.
        const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
        if (inland)
            w = StammLiesID<TBaseWaehrung>(inland->ID);
    }
    // The id is 0 when even the home currency cannot be determined. The edit is rewritten from the
    // record found, so a typed name turns into its code and an unknown entry into the home
    // currency's code.
    KB(s)->fWaehrung_1_ID = w ? w->fID : 0;
    ed->setText(w ? QString::number(w->fCode) : QString());
    (ed == s.edPersWeh ? s.lbPersWeh : s.lbSachWeh)->setText(w ? w->LBezeichnung().trimmed() : QString());
}

// Takes over a typed tax treatment. A text that is unknown gives a negative id and changes
// nothing, and the edit then shows the stored value again.
void TfmBuchenKontoEinst::SEAVerlassen(Seite& s)
{
    const int32_t basis = EIDTSteuerUndEAArt;
    const int32_t id = StammEnumID(basis, s.edSteuerUndEA->text());
    if (id >= 0)
        SetSteuerUndEA(s.soll, TSteuerUndEAArt(id - basis));
    s.edSteuerUndEA->setText(StammEnumKurz(basis + int32_t(SteuerUndEA(s.soll))));
    // Any value other than 0 ticks the marking on both sides and locks it here. Going back to 0
    // opens the box again through OPRegel but leaves the tick as it is.
    if (SteuerUndEA(s.soll) != TSteuerUndEAArt(0)) {
        // Tax due at payment belongs to a down-payment invoice.
        s.cbAnzahlung->setChecked(true);
        (s.soll ? H : S).cbAnzahlung->setChecked(true);
        s.cbAnzahlung->setEnabled(false);
    } else {
        OPRegel(s);
    }
}

// Removes the form's copy after a confirmation. The caller's agreement goes when the dialog ends
// with OK, where ratenKopie turns the missing copy into an empty one; cancelling keeps it.
void TfmBuchenKontoEinst::RatenLoeschenClick(Seite& s)
{
    if (!QxrLib::FrageJaNein(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?")))
        return;
    Raten(s).reset();
    RatenKnoepfe();
}

void TfmBuchenKontoEinst::RatenClick(Seite& s)
{
    // The typed terms go into the header first: the value date is needed below, and PersAnzeigen
    // later refills the page from the header, which would drop anything not yet stored.
    PersZurueckschreiben(s);
    // A reference to the form's own pointer, so an agreement created further down belongs to the
    // form at once.
    std::unique_ptr<TRatenMgrRec>& agreement = Raten(s);
    const Currency betrag = s.soll ? fRatenBetragSoll : fRatenBetragHaben;
    TRatenMgrRecOP mgr;
    auto oph = std::make_unique<TOPHeader>();
    oph->Init();
    int32_t netto = s.edNettotage->text().trimmed().toInt();
    if (agreement) {
        agreement->AssignTo(mgr);
    } else {
        // A new plan starts with 12 instalments. If a payment term is chosen and it has a plan,
        // its net days replace the typed ones; if the choice is cancelled, the typed days stay.
        mgr.AnzahlRaten = 12;
        // The user picks the payment term whose instalment configuration the plan starts from.
        const bool kunde = Art(s) != kaLieferantenkonto;
        if (auto zb = RatenZahlungsbedingungWaehlen(kunde, s.nbRaten))
            if (ZahlungsbedingungRatenplan(zb->fID, mgr))
                netto = zb->fNettotage;
    }
    oph->fKonto_ID = KB(s)->fKonto_ID;
    TOPHeader* op = OP(s);
    // The value date takes the place of the invoice date, and the document date steps in when it
    // is empty. IstValutadatum below notes whether the two differ.
    mgr.Rechnungsdatum = leer(op->LValuta()) ? belegdatum : op->LValuta();
    mgr.RechnungsNettotage = netto;
    mgr.Rechnungswaehrung = (s.soll ? S : H).lbPersWeh->text();
    oph->fBelegart_ID = fBelegart ? int32_t(fBelegart->fID) : 0;
    oph->SOP_Datum(belegdatum);
    oph->SOP_Nummer(OPNummer);
    // An amount of 0, as with a movement not yet filled in, is replaced by 1000 so that the dialog
    // has something to divide into instalments.
    mgr.Rechnungsbetrag = betrag == Currency() ? Currency(1000) : betrag;
    // Instalments set by hand must survive, so for them just the last one is updated; otherwise
    // the whole plan is calculated from amount and number. This needs the amount and dates set
    // above.
    if (mgr.RatenManuell)
        mgr.UpdateLetzteRateSumme0();
    else
        mgr.NeuBerechnen();
    mgr.IstValutadatum = oph->LOP_Datum() != mgr.Rechnungsdatum;
    mgr.SOP(oph.get());
    // The dialog works on the local mgr, which in turn was given the local header. It is declared
    // last and so is destroyed first, while both are still alive.
    std::unique_ptr<TfmRaten> d(TFormBase::CreateForm<TfmRaten>());
    d->SetRatenMgr(&mgr);
    // After an OK the plan replaces the discount terms: both discount rates and periods become 0
    // and the net days are those handed to the plan. After a cancel the agreement stays as it was,
    // since the dialog changed just the local copy.
    if (d->ShowData(agreement ? dmChange : dmNewAndGoBack) == mrOk) {
        op->fNettotage = netto;
        op->fSkontoprozent_1 = Currency();
        op->fSkontoprozent_2 = Currency();
        op->fSkontotage_1 = 0;
        op->fSkontotage_2 = 0;
        if (!agreement)
            agreement = std::make_unique<TRatenMgrRec>();
        mgr.AssignTo(*agreement);
        PersAnzeigen(s);
    }
    RatenKnoepfe();
}

// ---------------------------------------------------------------- OK, reset, show

void TfmBuchenKontoEinst::PersZurueckschreiben(Seite& s)
{
    // Collects the fields of the customer and vendor page that are read in one go. The banks are
    // missing here because their handlers have already stored an id. Days and dunning level become
    // 0 for text that is no number, and percentages accept a comma or a point.
    TOPHeader* op = OP(s);
    op->SValuta(s.edValutaDatum->GetAsDateTime());
    op->fSkontotage_1 = s.edSkontotage1->text().trimmed().toInt();
    op->fSkontotage_2 = s.edSkontotage2->text().trimmed().toInt();
    auto prozent = [](QLineEdit* e) { return Currency::FromString(QString(e->text().trimmed()).replace(u',', u'.')); };
    op->fSkontoprozent_1 = prozent(s.edSkontoprozent1);
    op->fSkontoprozent_2 = prozent(s.edSkontoprozent2);
    op->fNettotage = s.edNettotage->text().trimmed().toInt();
    op->fSofortFaellig = s.cbSofortFaellig->isChecked();
    op->fMahnstufe = s.edMahnstufe->text().trimmed().toInt();
    op->fEinziehungssperre = s.cbEinziehungssperre->isChecked();
    op->fMahnstufe_Fixieren = s.cbMahnstufeFix->isChecked();
    op->fUeberweisungssperre = s.cbUeberweisungssperre->isChecked();
    op->SZahlungsreferenz(s.edZahlungsRef->text().trimmed());
    // An enumeration edit: its typed short code, or the stored value when it names none.
    const auto enumWert = [](QLineEdit* e, int32_t basis, int32_t alt) {
        // An empty or unknown text keeps the previous id, so a payment type or dunning block
        // cannot be removed by clearing its edit.
        const int32_t id = e->text().trimmed().isEmpty() ? -1 : StammEnumID(basis, e->text());
        return id >= 0 ? id : alt;
    };
    op->fKU_Zahlart_ID = enumWert(s.edKuZahlart, EIDTKUZahlart, op->fKU_Zahlart_ID);
    op->fLI_Zahlart_ID = enumWert(s.edLiZahlart, EIDTLIZahlart, op->fLI_Zahlart_ID);
    op->fMahnsperre_ID = enumWert(s.edMahnsperre, EIDTMahnsperre, op->fMahnsperre_ID);
}

// Checks a side and completes its records before the OK. The tax type is taken from the radio
// buttons. A side without an account is skipped entirely.
void TfmBuchenKontoEinst::Restore(Seite& s)
{
    TKontoBewegung* kb = KB(s);
    if (kb->fKonto_ID == 0)
        return;
    const bool sach = Art(s) == kaSachkonto;
    const TMwstart art = s.rbVst->isChecked() ? maVorsteuer : s.rbUst->isChecked() ? maUmsatzsteuer : maKeine;
    // A taxed general-ledger account needs tax office, tax area and UVA detail; the first one
    // missing raises a violation that names its edit. The other branch covers customer and vendor
    // accounts as well as untaxed general-ledger accounts and clears their tax fields, while
    // nation and identification number stay.
    if (sach && art != maKeine) {
        if (s.edHausfinanzamt->text().trimmed().isEmpty())
            EValidationViolation::CreateAndRaise(s.soll ? QStringLiteral("Das Feld Hausfinazamt darf nicht leer sein!")
                                                        : QStringLiteral("Das Feld Hausfinanzamt darf nicht leer sein!"),
                                                 0, s.edHausfinanzamt);
        if (s.edMwstBereich->text().trimmed().isEmpty())
            EValidationViolation::CreateAndRaise(QStringLiteral("Das Feld Mwst-Bereich darf nicht leer sein!"), 0, s.edMwstBereich);
        if (s.edUVADetail->text().trimmed().isEmpty())
            EValidationViolation::CreateAndRaise(QStringLiteral("Das Feld UVA-Detail darf nicht leer sein!"), 0, s.edUVADetail);
    } else {
        // An untaxed side carries no tax data into the booking.
        kb->fMwst_Hausf_ID = 0;
        kb->fMwst_Bereich_ID = 0;
        kb->fUVA_Detail_ID = 0;
        kb->fMwst_Prozent = Currency();
    }
    if (!sach)
        PersZurueckschreiben(s);
}

// Runs the checks in order and confirms at the end. An exception from any step leaves the modal
// result unset, so the dialog stays open with the entries made so far.
void TfmBuchenKontoEinst::DoOk()
{
    // Moving the focus makes the active edit emit editingFinished, and its handler stores the
    // value. Without this, a text typed just before F12 would not be in the records that Restore
    // and the checks look at.
    nbOk->setFocus(Qt::OtherFocusReason);
    Restore(S);
    Restore(H);
    // Both copies are complete by now, and the hook comes before the rate check and the helpers'
    // own validation, which then see any change it makes.
    if (WaehrungPruefen())
        WaehrungPruefen()(*fSollKB, *fHabenKB);
    CheckMwstFix(fSollKB.get());
    CheckMwstFix(fHabenKB.get());
    fHlp->GetSoll()->Validate();
    fHlp->GetHaben()->Validate();
    SetModalResult(mrOk);
    // Notes the confirmation for the timer in FormShow, for the case that it was given while the
    // dialog was still opening.
    FMustClose = true;
}

// Refuses a rate that differs from the one fixed in the account's master data: an account fixed at
// 19 with a movement at 7 throws, and a movement at 19 passes. Untaxed movements, customers,
// vendors, accounts without the fixed flag and those without a readable rate are let through.
void TfmBuchenKontoEinst::CheckMwstFix(TBaseKontoBewegung* ktob)
{
    if (!ktob || ktob->fKonto_ID == 0 || ktob->LMwst_Art_Nr() == maKeine)
        return;
    const auto konto = kontoLies(ktob->fKonto_ID);
    if (!konto || konto->LKontoart_Nr() != kaSachkonto)
        return;
    const auto sach = StammLiesID<TBaseSachkonto>(konto->fSachkonto_ID);
    if (!sach || !sach->fMwst_Prozent_Fix)
        return;
    const auto satz = StammLiesID<TBaseMwstProzent>(sach->fMwst_Prozent_ID);
    if (!satz || Currency(ktob->fMwst_Prozent) == Currency(satz->fProzentsatz))
        return;
    throw Exception(QStringLiteral("Kontoeinstellung nicht möglich!. Sachkonto ") + konto->LKtonr().trimmed()
                    + QStringLiteral(" ist auf den Fixen Steuersatz ") + satzText(Currency(satz->fProzentsatz))
                    + QStringLiteral("% eingestellt und\r\nkann nicht mit ") + satzText(Currency(ktob->fMwst_Prozent))
                    + QStringLiteral("% bebucht werden!"));
}

// Sets both sides back to their master data. Instalment agreements and the tax treatment are not
// touched.
void TfmBuchenKontoEinst::nbResetClick()
{
    const bool sollSach = Art(S) == kaSachkonto;
    // With a general-ledger account on debit the credit side goes first, so a customer or vendor
    // there is initialised before the general-ledger side follows. In all other cases debit goes
    // first.
    const std::array<Seite*, 2> folge = sollSach ? std::array<Seite*, 2>{&H, &S} : std::array<Seite*, 2>{&S, &H};
    for (Seite* s : folge) {
        TKontoBewegung* kb = KB(*s);
        if (kb->fKonto_ID == 0)
            continue;
        Hlp(*s)->InitFromStammdaten(false);
        Hlp(*s)->SyncAfterInitFromStammdaten();
        const TKontoart art = Art(*s);
        if (art == kaSachkonto)
            continue;
        const auto konto = kontoLies(kb->fKonto_ID);
        if (!konto)
            continue;
        // Customers and vendors also get the terms of their payment term again; without one the
        // header stays as it is. An empty open-item date is set to the document date beforehand,
        // so that the terms are copied into a header that has a date.
        if (auto zb = StammLiesID<TBaseZahlungsbedingung>(KontoZahlungsbedingung(*konto))) {
            TOPHeader* op = OP(*s);
            if (leer(op->LOP_Datum()))
                op->SOP_Datum(belegdatum);
            TOPHeader::CopyZahlBedInfoFromZB(*zb, *op);
        }
    }
    RefreshData();
}

// Sets the first focus, by default to the value date of the first customer or vendor side, and
// then to the field the caller asked for, which overrides it.
void TfmBuchenKontoEinst::FormShow()
{
    TFormBase::FormShow();
    if (S.nb->currentWidget() == S.pgPers)
        S.edValutaDatum->setFocus(Qt::OtherFocusReason);
    else if (H.nb->currentWidget() == H.pgPers)
        H.edValutaDatum->setFocus(Qt::OtherFocusReason);
    if (setFocusExt) {
        Seite& s = setFocusSoll ? S : H;
        if (s.nb->currentWidget() != s.pgPers) {
            if (s.edSachMwstNation->isEnabled()) {
                s.edSachMwstNation->setFocus(Qt::OtherFocusReason);
                s.edSachMwstNation->selectAll();
            }
        } else if (setFocusZahlRef) {
            s.edZahlungsRef->setFocus(Qt::OtherFocusReason);
        }
    }
    // Tries to answer the question that opened the dialog. Debit is looked at before credit. With
    // no such side kb stays null, and the chain of reads ends in a null leistung, so s is not used
    // inside the block.
    if (CanAutoClose) {
        Seite* s = Hlp(S)->MustShowKontoEinst() ? &S : Hlp(H)->MustShowKontoEinst() ? &H : nullptr;
        TKontoBewegung* kb = s ? KB(*s) : nullptr;
        const auto konto = kb ? kontoLies(kb->fKonto_ID) : nullptr;
        const auto sach = konto && konto->LKontoart_Nr() == kaSachkonto ? StammLiesID<TBaseSachkonto>(konto->fSachkonto_ID) : nullptr;
        const auto leistung = sach ? StammLiesID<TBaseNation>(sach->fOeNB_Leist_Nation_ID) : nullptr;
        if (leistung) {
            // Imitates an entry by the user: entertext is emptied, the code is put in, and since
            // setText emits no editingFinished the id is stored and SachNationVerlassen is called
            // directly.
            entertext.clear();
            s->edSachMwstNation->setText(leistung->LCode().trimmed());
            if (s->edSachMwstNation->text() != entertext && !inrefresh) {
                kb->fMwst_Nation_ID = leistung->fID;
                SachNationVerlassen(*s);
            }
            s->edSachMwstNation->selectAll();
            // The dialog confirms itself just for input tax with delivery type "E", when the
            // account does not ask for the nation and has no fixed delivery type with subcode 99.
            // In other cases it stays open with the nation filled in and selected.
            const auto fixArt = StammLiesID<TBaseLieferart>(sach->fLieferart_ID);
            if (s->rbVst->isChecked() && norm(s->edSachLILieferart->text()) == u"E" && !sach->fMwst_Nation_Abfragen
                && (!fixArt || fixArt->fSubCode != 99))
                TApplication::Instance().Guard(this, [this] { DoOk(); });
        }
    }
    // A confirmation taken while showing completes once the modal loop runs.
    QTimer::singleShot(0, this, [this] {
        if (FMustClose)
            TApplication::Instance().Guard(this, [this] { DoOk(); });
    });
}

// ---------------------------------------------------------------- the booking dialog's call

bool BuchenKontoEinstellungen(TBuchenKontoEinstAufruf& a)
{
    // Moves everything between the caller's structure and the dialog. RatenUseNetto, document date
    // and item number come before InitDataSource, which already uses the first; the tax treatment
    // comes before RefreshData, which shows it.
    std::unique_ptr<TfmBuchenKontoEinst> d(TFormBase::CreateForm<TfmBuchenKontoEinst>());
    d->RatenUseNetto = a.ratenUseNetto;
    d->belegdatum = a.belegdatum;
    d->OPNummer = a.opNummer;
    if (a.sollRaten)
        d->SetSollRatenKonfig(a.sollRaten->get());
    if (a.habenRaten)
        d->SetHabenRatenKonfig(a.habenRaten->get());
    d->InitDataSource(a.soll, a.haben, a.sollOP, a.habenOP, a.kopf);
    // In a split booking both helpers get the main movement as contra account and are told that it
    // is not in the same line. InitDataSource has to come first, because it creates the helpers.
    if (a.splitHauptbewegung && d->buchenHlp())
        for (TBuchenHlp* h : {d->buchenHlp()->GetSoll(), d->buchenHlp()->GetHaben()}) {
            h->SetGegenKontoBewegung(a.splitHauptbewegung);
            h->SetGegenKontoIstInSelberZeile(false);
        }
    // True also for a missing movement, an empty account or one that cannot be read, so a negated
    // test means a customer or vendor that really exists.
    const auto istSach = [](TKontoBewegung* b) {
        if (!b || b->fKonto_ID == 0)
            return true;
        const auto k = kontoLies(b->fKonto_ID);
        return !k || k->LKontoart_Nr() == kaSachkonto;
    };
    for (auto [kb, op, soll] : {std::tuple{a.soll, a.sollOP, true}, std::tuple{a.haben, a.habenOP, false}})
        if (!istSach(kb) && op)
            d->SetSteuerUndEA(soll, op->LSteuerUndEA_Nr());
    d->RefreshData();
    if (a.resetOnNew)
        d->cbResetOnNew->setChecked(*a.resetOnNew);
    if (a.anzahlung) {
        // Both boxes are set here because setChecked does not run the click handler that otherwise
        // keeps them equal.
        d->S.cbAnzahlung->setChecked(*a.anzahlung);
        d->H.cbAnzahlung->setChecked(*a.anzahlung);
    }
    d->setFocusExt = a.focusExt;
    d->setFocusSoll = a.focusSoll;
    d->setFocusZahlRef = a.focusZahlRef;
    d->CanAutoClose = a.canAutoClose;
    // Everything up to here worked on the form's copies, so after a cancel the caller's records,
    // agreements and flags are as before.
    if (d->ShowModal() != mrOk)
        return false;
    // A pointer to the caller's own pointer: an agreement deleted in the dialog empties it, a new
    // one fills it.
    if (a.sollRaten)
        ratenKopie(*a.sollRaten, d->SollRatenKonfig());
    if (a.habenRaten)
        ratenKopie(*a.habenRaten, d->HabenRatenKonfig());
    if (a.resetOnNew)
        *a.resetOnNew = d->cbResetOnNew->isChecked();
    // Reading the debit box is enough, since the two boxes are kept equal.
    const bool anz = d->S.cbAnzahlung->isChecked();
    if (a.anzahlung)
        *a.anzahlung = anz;
    // The tax treatment counts only with the marking set, and the debit partner goes before the
    // credit partner. Without the marking, or with no customer or vendor on either side, it is 0.
    TSteuerUndEAArt sea = TSteuerUndEAArt(0);
    if (anz && !istSach(d->SollKtoBew()))
        sea = d->SteuerUndEA(true);
    else if (anz && !istSach(d->HabenKtoBew()))
        sea = d->SteuerUndEA(false);
    // The account itself and the tax fields cleared by Restore are written back too, so an untaxed
    // side reaches the caller without tax data.
    if (a.soll)
        TfmBuchenKontoEinst::CopySachKontoInfo(*d->SollKtoBew(), *a.soll);
    if (a.haben)
        TfmBuchenKontoEinst::CopySachKontoInfo(*d->HabenKtoBew(), *a.haben);
    if (a.sollOP)
        TOPHeader::CopyZahlBedInfo(*d->SollOP(), *a.sollOP);
    if (a.habenOP)
        TOPHeader::CopyZahlBedInfo(*d->HabenOP(), *a.habenOP);
    // CopyZahlBedInfo carries the header copies' marking; the line's own wins.
    for (TOPHeader* op : {a.sollOP, a.habenOP})
        if (op) {
            op->fIstAkontoRechnung = anz;
            op->SSteuerUndEA_Nr(sea);
        }
    return true;
}
