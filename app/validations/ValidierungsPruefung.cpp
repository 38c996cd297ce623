#include "app/validations/ValidierungsPruefung.h"

#include "app/validations/ValidierungDatei.h"
#include "app/validations/ValidierungFormeln.h"

#include "base/forms/UiServices.h"
#include "base/records/PelkitServicesIntf.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"
#include "app/masterdata/FBenutzer.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/QuorvelsUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern TDictionary* dbMandant;

namespace ValidierungsPruefung {
namespace {

struct TAktion {
    TAktionsart art = aaEmailSMTP;
    int32_t code = 0;
    QString inhalt;
    QString empfaenger, betreff, programm, parameter, oemName, oemParameter;
    QString initDB, initTab, initFeld, initWert;
    // The record to initialise in another table: the index and one formula per key segment.
    int initIndexNo = -1;
    QStringList initParameter;
};

struct TRegel {
    QString code, kurz, ausdruck;
    std::vector<TAktion> aktionen;
};

// A mail or a program of a rule that fired: it goes out only once its record is stored, and for
// a write inside a transaction only once that transaction is committed.
struct TAusstehend {
    TRecord* rec;
    bool geschrieben = false;
    std::function<void()> ausfuehren;
    // Runs as soon as its record is written, inside the same transaction (initialisations).
    bool sofort = false;
};

class TBeobachter;

// Key: dictionary and table in capitals, joined by ".".
struct TDienst {
    std::shared_ptr<TBeobachter> beobachter;
    bool geladen = false;
    // A client of an older version without the rule tables: nothing to read until it is opened again.
    bool ohneTabellen = false;
    // When the rules were read: other workstations' changes are read again after kAbgleichMs.
    QElapsedTimer gelesen;
    QHash<QString, std::vector<TRegel>> regeln;
    std::vector<TAusstehend> ausstehend;
};
// How long rules read from the client stay in use before a save reads them again.
constexpr qint64 kAbgleichMs = 1000;
TDienst& dienst()
{
    static TDienst d;
    return d;
}

QString schluessel(const QString& db, const QString& tab) { return db.trimmed().toUpper() + u'.' + tab.trimmed().toUpper(); }

std::vector<TAktion> aktionenVon(int32_t regelID)
{
    std::vector<TAktion> liste;
    TValidierungAktion a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyCode(regelID, std::numeric_limits<int32_t>::min());
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == regelID; a.GetPB()->Next()) {
        TAktion x;
        x.art = a.LAktionsart_Nr();
        x.code = a.fCode;
        x.inhalt = a.LInhalt();
        x.empfaenger = a.LEmpfaenger();
        x.betreff = a.LBetreff();
        x.programm = a.LExternesProgramm();
        x.parameter = a.LProgrammParameter();
        x.oemName = a.LOEMName();
        x.oemParameter = a.LOEMParameter();
        x.initDB = a.LInitialisierungsDB();
        x.initTab = a.LInitialisierungsTab();
        x.initFeld = a.LInitialisierungsFeld();
        if (x.art == aaInitialisierung || x.art == aaInitMitAnzeige) {
            x.initWert = a.LInitialisierungsWert();
            x.initIndexNo = a.fInitIndexNo;
            TValidierungInitPar p;
            p.GetPB()->SetStatusFilter({4, 9});
            p.SetKeyReihenfolge(a.fID, std::numeric_limits<int8_t>::min());
            for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.fValidierung_AktionID == a.fID; p.GetPB()->Next())
                x.initParameter << p.LIndex_Parameter();
        }
        liste.push_back(std::move(x));
    }
    return liste;
}

bool tabelleDa(TRecord&& rec) { return QFileInfo::exists(rec.GetFileName()); }

void laden()
{
    TDienst& d = dienst();
    d.regeln.clear();
    d.geladen = true;
    d.gelesen.start();
    d.ohneTabellen = !tabelleDa(TTabellenvalidierung()) || !tabelleDa(TValidierungAktion());
    if (d.ohneTabellen)
        return;
    TTabellenvalidierung r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyAktivCode(false, true, QString());
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && !r.fAufgaben && r.fAktiv; r.GetPB()->Next()) {
        TRegel regel;
        regel.code = r.LCode().trimmed();
        regel.kurz = r.LKurzbezeichnung().trimmed();
        regel.ausdruck = r.LAusdruck();
        regel.aktionen = aktionenVon(r.fID);
        d.regeln[schluessel(r.LDatenbankname(), r.LTabellenname())].push_back(std::move(regel));
    }
}

// The formulas of one check: "System", the record being written under its table's name, its
// stored state under the name followed by "_Old", and "DatensatzLesen".
struct TKontext {
    TTable* tabelle;
    TRecord* neu;
    TRecord* alt;
    TValidierungsSystem* sys;
    // The record an initialisation in another table writes, under its table's name.
    TTable* initTabelle = nullptr;
    TRecord* initRec = nullptr;

    std::unique_ptr<TValue> werten(const QString& text) const
    {
        TFormula f;
        f.AddSimpleObject(QStringLiteral("System"), TInstance(sys), TValidierungsSystem::StaticClass());
        f.AddSimpleObject(tabelle->fName, TInstance(neu), tabelle->fRecordClass);
        f.AddSimpleObject(tabelle->fName + QStringLiteral("_Old"), TInstance(alt), tabelle->fRecordClass);
        if (initTabelle && initRec)
            f.AddSimpleObject(initTabelle->fName, TInstance(initRec), initTabelle->fRecordClass);
        f.AddSimpleFunction(QStringLiteral("DatensatzLesen"), ftInteger, -1, AllTypes,
                            [s = sys](TValueList& p) { return s->FuncReadData(p); });
        const QString t = text.trimmed();
        f.SetFormula(t.startsWith(u'=') ? t.mid(1).trimmed() : t);
        f.Eval();
        return f.Result() ? f.Result()->CreateCopy() : nullptr;
    }
    QString text(const QString& formel) const
    {
        std::unique_ptr<TValue> v = werten(formel);
        return v ? v->GetAsString() : QString();
    }
};

QString regelText(const TRegel& r) { return QStringLiteral("Validierung '%1'").arg(r.kurz.isEmpty() ? r.code : r.kurz); }

// The field path of an initialisation, without its "=" and its table's name.
QString feldPfad(const QString& text, const QString& tabelle)
{
    QString feld = text.trimmed();
    if (feld.startsWith(u'='))
        feld = feld.mid(1).trimmed();
    const QString praefix = tabelle + u'.';
    if (feld.startsWith(praefix, Qt::CaseInsensitive))
        feld = feld.mid(praefix.size());
    return feld;
}

void warnen(const QString& text) { UiServices().MessageDlg(text, mtWarning, MsgBtn(mbOK), 0); }

void ausstehend(TRecord& rec, std::function<void()> f, bool sofort = false)
{
    dienst().ausstehend.push_back({&rec, false, std::move(f), sofort});
}

// The record of another table, found through the action's index with one parameter per key
// segment, gets the value in its field. It runs once the rule's record is written, inside the
// same transaction, so that a refused record changes nothing elsewhere; what cannot be found or
// written is reported and the rule's record stays stored.
void andereTabelleInitialisieren(const QString& regel, const TAktion& a, TRecord& rec, const TKontext& k)
{
    const QString text = QStringLiteral("%1: die Initialisierung %2").arg(regel).arg(a.code);
    TDictionary* dict = a.initDB.trimmed().isEmpty() ? rec.GetDictionary() : OffenesDictionary(a.initDB);
    TTable* tabelle = TabelleIn(dict, a.initTab);
    TIndex* index = tabelle && a.initIndexNo >= 0 ? tabelle->GetIndexByNo(a.initIndexNo) : nullptr;
    if (!tabelle || !tabelle->fRecordClass || !index) {
        warnen(QStringLiteral("%1 nennt keine Tabelle mit dem Index %2.").arg(text).arg(a.initIndexNo));
        return;
    }
    if (a.initParameter.size() != index->GetSegmentCount()) {
        warnen(QStringLiteral("%1: Der Index benötigt '%2' Parameter").arg(text).arg(index->GetSegmentCount()));
        return;
    }
    try {
        std::unique_ptr<TRecord> ziel(tabelle->fRecordClass->Create());
        ziel->Init();
        for (int i = 0; i < index->GetSegmentCount(); ++i) {
            std::unique_ptr<TValue> wert = k.werten(a.initParameter[i]);
            std::unique_ptr<TValue> feld(index->GetSegment(i)->fField->CreateValue(ziel.get()));
            if (!wert || !feld)
                throw EValidationViolation(QStringLiteral("Der %1. Parameter hat keinen Wert.").arg(i + 1));
            if (wert->ClassType() == feld->ClassType())
                feld->Assign(wert.get());
            else
                feld->SetAsVariant(wert->GetAsVariant());
        }
        TMkPB* pb = ziel->GetPB();
        pb->SetKeyNo(int8_t(index->fNo));
        pb->keyBuffer() = ziel->ExtractToKeyBuffer(index->fNo);
        pb->SetStatusFilter({4, 9});
        pb->Get(5);
        if (pb->status() != 0) {
            warnen(QStringLiteral("%1: der Datensatz in \"%2\" wurde nicht gefunden.").arg(text, tabelle->fName));
            return;
        }
        pb->SetStatusFilter({});
        TKontext mitZiel = k;
        mitZiel.initTabelle = tabelle;
        mitZiel.initRec = ziel.get();
        std::unique_ptr<TValue> wert = mitZiel.werten(a.initWert);
        if (!wert)
            return;
        ziel->SaveValueOfProp(feldPfad(a.initFeld, tabelle->fName), wert.get());
        pb->Update();
    } catch (const Exception& e) {
        warnen(QStringLiteral("%1 in \"%2\" ist fehlgeschlagen.\r\n%3").arg(text, tabelle->fName, e.Message()));
    }
}

// An initialisation in the rule's own table fills the field of the record before it is written;
// one in another table waits until the record is written.
void initialisieren(const TRegel& r, const TAktion& a, const TKontext& k)
{
    const bool eigeneTabelle = a.initTab.trimmed().isEmpty()
        || (a.initTab.trimmed().compare(k.tabelle->fName, Qt::CaseInsensitive) == 0
            && (a.initDB.trimmed().isEmpty()
                || a.initDB.trimmed().compare(k.neu->GetDictionary()->fName, Qt::CaseInsensitive) == 0));
    if (!eigeneTabelle) {
        // The formulas see the record as it is written and as it was stored.
        std::shared_ptr<TRecord> alt(k.alt->CreateCopy());
        auto sys = std::make_shared<TValidierungsSystem>();
        sys->fBeimEinfuegen = k.sys->fBeimEinfuegen;
        sys->fBeimAendern = k.sys->fBeimAendern;
        sys->fBeimLoeschen = k.sys->fBeimLoeschen;
        TRecord* rec = k.neu;
        ausstehend(*rec, [regel = regelText(r), a, rec, tabelle = k.tabelle, alt, sys] {
            andereTabelleInitialisieren(regel, a, *rec, TKontext {tabelle, rec, alt.get(), sys.get()});
        }, true);
        return;
    }
    std::unique_ptr<TValue> wert = k.werten(a.initWert);
    if (!wert)
        return;
    k.neu->SaveValueOfProp(feldPfad(a.initFeld, k.tabelle->fName), wert.get());
}

// A mail body carries its formulas between hyphens; each is replaced by its value.
QString mitFormeln(const QString& text, const TKontext& k)
{
    TIntList positionen;
    QStringList abschnitte;
    const QString ohne = FindSections(text, u'-', positionen, abschnitte, efSection);
    for (QString& a : abschnitte)
        a = k.text(a.trimmed());
    return ReplaceSections(ohne, positionen, abschnitte);
}

// The mails of the rules go out on a thread of their own, one after the other in the order their
// records were stored, so that no save waits for the mail server. A mail that cannot be sent is
// reported on the main thread; the service's end waits until every queued mail was tried.
class TMailVersand {
public:
    struct TMail {
        // Set up on the main thread, where the client's settings are read; only sent on the other.
        TSMTPMailMgr mgr;
        QStringList zeilen;
        QString regel, an;
    };
    ~TMailVersand() { Beenden(); }
    void Senden(std::unique_ptr<TMail> m)
    {
        std::lock_guard<std::mutex> sperre(fMutex);
        fSchlange.push_back(std::move(m));
        if (!fThread.joinable()) {
            fEnde = false;
            fThread = std::thread([this] { lauf(); });
        }
        fBedingung.notify_one();
    }
    void Beenden()
    {
        {
            std::lock_guard<std::mutex> sperre(fMutex);
            fEnde = true;
        }
        fBedingung.notify_all();
        if (fThread.joinable())
            fThread.join();
    }

private:
    void lauf()
    {
        for (;;) {
            std::unique_ptr<TMail> m;
            {
                std::unique_lock<std::mutex> sperre(fMutex);
                fBedingung.wait(sperre, [this] { return fEnde || !fSchlange.empty(); });
                if (fSchlange.empty())
                    return;
                m = std::move(fSchlange.front());
                fSchlange.pop_front();
            }
            QString fehler;
            try {
                m->mgr.SetBody(&m->zeilen);
                m->mgr.Send();
            } catch (const Exception& e) {
                fehler = e.Message();
            } catch (const std::exception& e) {
                fehler = QString::fromLocal8Bit(e.what());
            }
            if (!fehler.isNull())
                melden(QStringLiteral("%1: die E-Mail an %2 wurde nicht gesendet.\r\n%3").arg(m->regel, m->an, fehler));
        }
    }
    static void melden(const QString& text)
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [text] { warnen(text); }, Qt::QueuedConnection);
    }

    std::mutex fMutex;
    std::condition_variable fBedingung;
    std::deque<std::unique_ptr<TMail>> fSchlange;
    std::thread fThread;
    bool fEnde = false;
};

TMailVersand& mailVersand()
{
    static TMailVersand v;
    return v;
}

// The mail goes out through the client's SMTP server with the company's address as sender, as
// the mails of the print runs do; a mail that cannot be sent is reported and the record stays.
void mailSenden(const QString& regel, const QStringList& an, const QString& betreff, const QString& text)
{
    try {
        auto mail = std::make_unique<TMailVersand::TMail>();
        TSMTPMailMgr& m = mail->mgr;
        m.SetupFromSystemSettings();
        if (m.Host.trimmed().isEmpty())
            throw EValidationViolation(QStringLiteral("SMTP - Postausgangsserver in den Systemeinstellungen fehlt."));
        m.FromName = firmenStamm ? firmenStamm->LName_1().trimmed() : QString();
        m.FromAddress = firmenStamm ? firmenStamm->LE_Mail().trimmed() : QString();
        if (m.FromAddress.isEmpty())
            throw EValidationViolation(QStringLiteral("Eine E-Mailadresse im Firmenstamm als Absender fehlt."));
        m.ReplyToAddress = m.FromAddress;
        m.ReplyToName = m.FromName;
        m.Subject = betreff;
        for (const QString& a : an)
            m.AddRecipient(a, QString());
        mail->zeilen = text.split(u'\n');
        for (QString& z : mail->zeilen)
            if (z.endsWith(u'\r'))
                z.chop(1);
        mail->regel = regel;
        mail->an = an.join(QStringLiteral("; "));
        mailVersand().Senden(std::move(mail));
    } catch (const Exception& e) {
        warnen(QStringLiteral("%1: die E-Mail an %2 wurde nicht gesendet.\r\n%3").arg(regel, an.join(QStringLiteral("; ")), e.Message()));
    }
}

// The program is started with its parameters as a list of arguments, never through a shell.
void programmStarten(const QString& regel, const QString& programm, const QStringList& argumente)
{
    if (!QProcess::startDetached(programm, argumente))
        warnen(QStringLiteral("%1: das Programm \"%2\" konnte nicht gestartet werden.").arg(regel, programm));
}

// The action a plug-in registered under that name; one that is gone by now is reported.
void oemAusfuehren(const QString& regel, const QString& name, const QString& parameter)
{
    TVeltaraServices* s = TVeltaraServices::Instance();
    if (!s || s->OEMNameList().IndexOf(name) < 0) {
        warnen(QStringLiteral("%1: die OEM Aktion \"%2\" ist nicht registriert.").arg(regel, name));
        return;
    }
    // The record is stored by now: a failing plug-in is reported, not raised into the save.
    try {
        s->OEMAction(name, parameter);
    } catch (const Exception& e) {
        warnen(QStringLiteral("%1: die OEM Aktion \"%2\" ist fehlgeschlagen.\r\n%3").arg(regel, name, e.Message()));
    }
}

void ausfuehren(const TRegel& r, const TKontext& k)
{
    for (const TAktion& a : r.aktionen) {
        switch (a.art) {
        case aaAnzeige:
            UiServices().MessageDlg(k.text(a.inhalt), mtInformation, MsgBtn(mbOK), 0);
            break;
        case aaAbbruchMitAnzeige:
            throw EValidationViolation(k.text(a.inhalt));
        case aaInitMitAnzeige:
            UiServices().MessageDlg(k.text(a.inhalt), mtInformation, MsgBtn(mbOK), 0);
            initialisieren(r, a, k);
            break;
        case aaInitialisierung:
            initialisieren(r, a, k);
            break;
        case aaEmailSMTP:
        case aaEmailMAPI: {
            // There is no MAPI here: both kinds go through SMTP. The texts are taken now, from
            // the record as it is written.
            static const QRegularExpression trenner(QStringLiteral("[;,]"));
            QStringList an;
            const QString empfaenger = a.empfaenger.trimmed().isEmpty() ? QString() : k.text(a.empfaenger);
            for (const QString& x : empfaenger.split(trenner, Qt::SkipEmptyParts))
                if (!x.trimmed().isEmpty())
                    an << x.trimmed();
            if (an.isEmpty()) {
                warnen(QStringLiteral("%1: die Aktion %2 (E-Mail) hat keinen Empfänger.").arg(regelText(r)).arg(a.code));
                break;
            }
            const QString betreff = a.betreff.trimmed().isEmpty() ? QString() : k.text(a.betreff);
            ausstehend(*k.neu, [regel = regelText(r), an, betreff, text = mitFormeln(a.inhalt, k)] {
                mailSenden(regel, an, betreff, text);
            });
            break;
        }
        case aaExtern: {
            const QString programm = a.programm.trimmed().isEmpty() ? QString() : k.text(a.programm).trimmed();
            const QStringList argumente =
                a.parameter.trimmed().isEmpty() ? QStringList() : QProcess::splitCommand(k.text(a.parameter));
            if (programm.isEmpty()) {
                warnen(QStringLiteral("%1: die Aktion %2 (Extern) nennt kein Programm.").arg(regelText(r)).arg(a.code));
                break;
            }
            ausstehend(*k.neu, [regel = regelText(r), programm, argumente] { programmStarten(regel, programm, argumente); });
            break;
        }
        case aaOEM: {
            const QString name = a.oemName.trimmed();
            const QString parameter = a.oemParameter.trimmed().isEmpty() ? QString() : k.text(a.oemParameter);
            ausstehend(*k.neu, [regel = regelText(r), name, parameter] { oemAusfuehren(regel, name, parameter); });
            break;
        }
        }
    }
}

std::unique_ptr<TRecord> gespeichert(TRecord& rec, bool einfuegen)
{
    if (einfuegen)
        return std::unique_ptr<TRecord>(rec.CreateNew());
    std::unique_ptr<TRecord> alt(rec.CreateCopy());
    alt->GetPB()->SetStatusFilter({4, 9});
    alt->Reload(0);
    if (alt->GetPB()->status() != 0)
        alt->ReInit();
    return alt;
}

// The mails and programs of a record that is refused go nowhere.
void verwerfen(TRecord& rec)
{
    auto& l = dienst().ausstehend;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const TAusstehend& a) { return a.rec == &rec && !a.geschrieben; }), l.end());
}

bool istRegelTabelle(TRecord& rec)
{
    return dynamic_cast<TBaseTabellenvalidierung*>(&rec) || dynamic_cast<TBaseValidierungAktion*>(&rec)
        || dynamic_cast<TBaseValidierungInitWert*>(&rec);
}

// Runs the initialisations of a record just written, inside its transaction.
void sofortAusfuehren(TRecord* rec)
{
    auto& l = dienst().ausstehend;
    std::vector<TAusstehend> jetzt;
    for (auto it = l.begin(); it != l.end();) {
        if (it->sofort && it->geschrieben && it->rec == rec) {
            jetzt.push_back(std::move(*it));
            it = l.erase(it);
        } else {
            ++it;
        }
    }
    for (TAusstehend& a : jetzt)
        a.ausfuehren();
}

// Runs the mails and programs of the records stored meanwhile; the others are dropped.
void ausstehendeAusfuehren()
{
    std::vector<TAusstehend> liste;
    liste.swap(dienst().ausstehend);
    for (TAusstehend& a : liste)
        if (a.geschrieben)
            a.ausfuehren();
}

enum TArt { aEinfuegen, aAendern, aLoeschen };

bool startetProgramm(int32_t regelID)
{
    TValidierungAktion a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyCode(regelID, std::numeric_limits<int32_t>::min());
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == regelID; a.GetPB()->Next())
        if (a.LAktionsart_Nr() == aaExtern)
            return true;
    return false;
}

bool regelAktiv(int32_t regelID)
{
    TTabellenvalidierung r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(regelID);
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0 && r.fAktiv;
}

// A rule starts programs only once an administrator let it: only he switches on a rule with a
// program action, or enters or changes a program in a rule that is in force.
void programmFreigabe(TRecord& rec, bool einfuegen)
{
    if (InternerAdmin || BenutzerAdministrator())
        return;
    if (auto* r = dynamic_cast<TBaseTabellenvalidierung*>(&rec)) {
        // A new rule has no actions yet.
        if (einfuegen || !r->fAktiv)
            return;
        std::unique_ptr<TRecord> alt = gespeichert(rec, false);
        if (static_cast<TBaseTabellenvalidierung*>(alt.get())->fAktiv || !startetProgramm(r->fID))
            return;
        throw EValidationViolation(
            QStringLiteral("Eine Validierung, die ein Programm startet, kann nur ein Administrator aktivieren."));
    }
    auto* a = dynamic_cast<TBaseValidierungAktion*>(&rec);
    if (!a || a->LAktionsart_Nr() != aaExtern)
        return;
    if (!einfuegen) {
        std::unique_ptr<TRecord> gespeichertAlt = gespeichert(rec, false);
        auto* alt = static_cast<TBaseValidierungAktion*>(gespeichertAlt.get());
        if (alt->LAktionsart_Nr() == aaExtern && alt->LExternesProgramm() == a->LExternesProgramm()
            && alt->LProgrammParameter() == a->LProgrammParameter())
            return;
    }
    if (regelAktiv(a->fTabellenvalid_ID))
        throw EValidationViolation(
            QStringLiteral("Das Programm einer aktiven Validierung kann nur ein Administrator eintragen oder ändern."));
}

void pruefen(TRecord& rec, TArt art);

bool inTransaktion() { return MkDBEngine()->fTransactionCnt > 0; }

// Every write of the record layer passes here: windows, imports, batch runs and automation alike.
class TBeobachter : public IDBChangeNotification {
public:
    void Notification(TDBChangeOp op, TRecord* rec) override
    {
        if (!rec)
            return;
        switch (op) {
        case coBeforeInsert:
            if (istRegelTabelle(*rec))
                programmFreigabe(*rec, true);
            pruefen(*rec, aEinfuegen);
            break;
        case coBeforeUpdate:
            if (istRegelTabelle(*rec))
                programmFreigabe(*rec, false);
            pruefen(*rec, aAendern);
            break;
        case coBeforeRemove:
            pruefen(*rec, aLoeschen);
            break;
        case coInsert:
        case coUpdate:
        case coRemove:
            // A rule changed here applies from the next save on.
            if (istRegelTabelle(*rec))
                dienst().geladen = false;
            for (TAusstehend& a : dienst().ausstehend)
                if (a.rec == rec)
                    a.geschrieben = true;
            break;
        case coAfterInsert:
        case coAfterUpdate:
        case coAfterRemove:
            sofortAusfuehren(rec);
            if (!inTransaktion())
                ausstehendeAusfuehren();
            break;
        default:
            break;
        }
    }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    void PrepareEndTransaction() override { }
    void AfterEndTransaction() override { ausstehendeAusfuehren(); }
    void AbortTransaction() override
    {
        dienst().ausstehend.clear();
        dienst().geladen = false;
    }
    void PrepareAbortTransaction() override { }
};

} // namespace

void Freigeben()
{
    TDienst& d = dienst();
    d.geladen = false;
    d.ohneTabellen = false;
    d.regeln.clear();
}

void Aktivieren() { laden(); }

namespace {

void pruefen(TRecord& rec, TArt art)
{
    TDienst& d = dienst();
    if (!d.beobachter || !dbMandant || istRegelTabelle(rec))
        return;
    // Rules changed at another workstation are read again once the rules in use are older than that.
    if (!d.geladen || (!d.ohneTabellen && d.gelesen.hasExpired(kAbgleichMs)))
        laden();
    if (d.regeln.isEmpty())
        return;
    TDictionary* dict = rec.GetDictionary();
    TTable* tabelle = rec.GetTable();
    if (!dict || !tabelle || !tabelle->fRecordClass)
        return;
    const auto it = d.regeln.constFind(schluessel(dict->fName, tabelle->fName));
    if (it == d.regeln.cend())
        return;
    // A copy: an action's message may run another save.
    const std::vector<TRegel> regeln = *it;
    std::unique_ptr<TRecord> alt = art == aLoeschen ? std::unique_ptr<TRecord>(rec.CreateCopy()) : gespeichert(rec, art == aEinfuegen);
    TValidierungsSystem sys;
    sys.fBeimEinfuegen = art == aEinfuegen;
    sys.fBeimAendern = art == aAendern;
    sys.fBeimLoeschen = art == aLoeschen;
    const TKontext k {tabelle, &rec, alt.get(), &sys};
    for (const TRegel& r : regeln) {
        try {
            std::unique_ptr<TValue> v = k.werten(r.ausdruck);
            auto* b = dynamic_cast<TValueBoolean*>(v.get());
            if (b && b->GetAsBoolean())
                ausfuehren(r, k);
        } catch (const EValidationViolation&) {
            verwerfen(rec);
            throw;
        } catch (const Exception& e) {
            verwerfen(rec);
            // A rule that cannot be evaluated keeps the record as stored and says which rule it is.
            throw EValidationViolation(QStringLiteral("%1: %2").arg(regelText(r), e.Message()));
        }
    }
}

} // namespace

void Installieren()
{
    TDienst& d = dienst();
    ValidierungDatei::ValidierungsDienst() = {[] { Freigeben(); }, [] { Aktivieren(); }};
    // The program's end waits for the mails still queued, while the application is still there.
    static bool amEnde = false;
    if (QCoreApplication* app = QCoreApplication::instance(); app && !amEnde) {
        amEnde = true;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { mailVersand().Beenden(); });
    }
    if (!d.beobachter) {
        d.beobachter = std::make_shared<TBeobachter>();
        GetDBChangeMgr()->AddInterface(d.beobachter, false, THooks::phNormal);
    }
}

bool Installiert() { return dienst().beobachter != nullptr; }

void Entfernen()
{
    TDienst& d = dienst();
    if (d.beobachter)
        if (TDBChangeMgr* m = DBChangeMgrIfExists())
            m->RemoveInterface(d.beobachter);
    d.beobachter.reset();
    d.ausstehend.clear();
    // The mails already queued still go out.
    mailVersand().Beenden();
    ValidierungDatei::ValidierungsDienst() = {};
    Freigeben();
}

// After a client was opened: the rules of that client.
void MandantGeoeffnet()
{
    Freigeben();
    Aktivieren();
}

} // namespace ValidierungsPruefung
