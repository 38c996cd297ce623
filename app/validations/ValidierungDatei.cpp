#include "app/validations/ValidierungDatei.h"
#include "app/services/DateiLesen.h"

#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/values/Validators.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QtEndian>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace ValidierungDatei {

namespace {

constexpr qint64 kSignaturLaenge = 16;
const char* const kZwf3 = "ZWF version 0003";
const char* const kZva4 = "ZVA version 0004";

using DateiLesen::amEnde;
using DateiLesen::anzahl;
using DateiLesen::boolean;
using DateiLesen::byte;
using DateiLesen::bytes;
using DateiLesen::lesefehler;
using DateiLesen::longint;
using DateiLesen::rest;
using DateiLesen::smallint;
using DateiLesen::text;

template <class E>
E ordinal(QIODevice& in, E hoechster)
{
    const uint8_t b = byte(in);
    if (b > uint8_t(hoechster))
        lesefehler();
    return E(b);
}

void schreibe(QIODevice& out, const QString& s) { WriteStringToStreamLen(s, out); }

// The stored rows of a rule in the order they were stored.
template <class R>
std::vector<std::unique_ptr<R>> kinder(int32_t regelID)
{
    std::vector<std::unique_ptr<R>> liste;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyRTabellenvalidierung(regelID);
    for (RecFirstOfKey(&r); r.GetPB()->status() == 0 && r.fTabellenvalid_ID == regelID; r.GetPB()->Next()) {
        auto kopie = std::make_unique<R>();
        kopie->Assign(&r);
        liste.push_back(std::move(kopie));
    }
    std::sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) { return a->fID < b->fID; });
    return liste;
}

template <class R>
void entferneKinder(int32_t regelID)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyRTabellenvalidierung(regelID);
    RecRemoveAll(RecFirstOfKey(&r));
}

bool textSatz(int32_t regelID, TValidierungText& t)
{
    t.GetPB()->SetStatusFilter({4});
    t.SetKeyTabellenvalidID(regelID);
    t.GetPB()->Get(5);
    return t.GetPB()->status() == 0;
}

QString anmeldename(int32_t sbenutzerID)
{
    if (sbenutzerID == 0)
        return QStringLiteral(" ");
    DSystemBase::TBaseSBenutzer s;
    s.GetPB()->SetStatusFilter({4});
    s.SetKeyID(sbenutzerID);
    s.GetPB()->Get(5);
    return s.GetPB()->status() == 0 ? s.LAnmeldename().trimmed() : QStringLiteral(" ");
}

// The client user of a login name, none when the system or the client does not know it.
int32_t benutzerZu(const QString& name)
{
    if (name.trimmed().isEmpty())
        return 0;
    DSystemBase::TBaseSBenutzer s;
    s.GetPB()->SetStatusFilter({4});
    s.SetKeyAnmeldename(AnsiUpperCase(name.trimmed()));
    s.GetPB()->Get(5);
    if (s.GetPB()->status() != 0)
        return 0;
    TBaseMBenutzer m;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeySBenutzerID(s.fID);
    m.GetPB()->Get(5);
    return m.GetPB()->status() == 0 ? m.fSBenutzer_ID : 0;
}

int32_t hoechsterAktionsCode(int32_t regelID)
{
    TBaseValidierungAktion a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyCode(regelID, std::numeric_limits<int32_t>::max());
    a.GetPB()->Get(11);
    return a.GetPB()->status() == 0 && a.fTabellenvalid_ID == regelID ? a.fCode : 0;
}

bool liesRegel(TTabellenvalidierung& rule, bool aufgaben, const QString& code)
{
    rule.GetPB()->SetStatusFilter({4});
    rule.SetKeyCode(aufgaben, code);
    rule.GetPB()->Get(5);
    return rule.GetPB()->status() == 0;
}

QString absolut(const QString& dateiname) { return MakeAbsPath(ProgBasisOrdnerINST, dateiname); }

bool ladeDatei(const QString& dateiname, bool workflow)
{
    QFile f(absolut(dateiname));
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 0, QStringLiteral("Importiere Validierung..."));
    WaitInfo(0, f.fileName());
    WaitInfo(0, QFileInfo(f.fileName()).fileName());
    if (!f.open(QIODevice::ReadOnly))
        throw EValidationViolation(QStringLiteral("Die Datei '%1' kann nicht geöffnet werden.").arg(f.fileName()));
    TTabellenvalidierung rule;
    return LoadFromStream(rule, f, workflow);
}

} // namespace

const QString kKeinDienst = QStringLiteral(
    "Der Validierungsdienst ist in dieser Version noch nicht verfügbar: die gespeicherten Regeln werden noch nicht angewendet.");

TValidierungsDienst& ValidierungsDienst()
{
    static TValidierungsDienst dienst;
    return dienst;
}

namespace {
int sammelnTiefe = 0;
bool gesammelt = false;
} // namespace

TRegelnSammeln::TRegelnSammeln() { ++sammelnTiefe; }

TRegelnSammeln::~TRegelnSammeln()
{
    if (--sammelnTiefe == 0 && std::exchange(gesammelt, false))
        Application().Guard(nullptr, [] { RegelnNeuLaden(); });
}

void RegelnNeuLaden()
{
    if (sammelnTiefe > 0) {
        gesammelt = true;
        return;
    }
    const TValidierungsDienst& dienst = ValidierungsDienst();
    if (!dienst.Freigeben || !dienst.Aktivieren) {
        UiServices().MessageDlg(kKeinDienst, mtInformation, MsgBtn(mbOK), 0);
        return;
    }
    dienst.Freigeben();
    TTabellenvalidierung rule;
    if (rule.GetPB()->GetRecCount() > 0)
        dienst.Aktivieren();
}

int VersionVon(const QByteArray& signatur, bool aufgaben)
{
    struct Eintrag {
        const char* signatur;
        int version;
    };
    static const Eintrag workflows[] = {{"ZWF version 0002", vZwf2}, {kZwf3, vZwf3}};
    static const Eintrag validierungen[] = {{"ZVA version 0002", vZva2}, {"ZVA version 0003", vZva3}, {kZva4, vZva4}};
    const Eintrag* von = aufgaben ? std::begin(workflows) : std::begin(validierungen);
    const Eintrag* bis = aufgaben ? std::end(workflows) : std::end(validierungen);
    for (const Eintrag* e = von; e != bis; ++e)
        if (signatur == QByteArray(e->signatur))
            return e->version;
    return vUnbekannt;
}

bool MitErweiterung(int version) { return version == vZwf3 || version == vZva3 || version == vZva4; }

bool LoadHeader(TTabellenvalidierung& rule, QIODevice& in, int& version, bool aufgaben)
{
    if (amEnde(in))
        return false;
    version = VersionVon(bytes(in, kSignaturLaenge), aufgaben);
    if (version == vUnbekannt)
        throw EValidationViolation(QStringLiteral("SDieVersionIstUnbekannt"));
    rule.Init();
    rule.SCode(text(in));
    rule.SBezeichnung(text(in));
    rule.SDatenbankname(text(in));
    rule.STabellenname(text(in));
    rule.SKurzbezeichnung(text(in));
    rule.fAufgaben = boolean(in);
    rule.SVorb_Prioritaet_Nr(ordinal(in, apHoch));
    rule.SVorb_Faelligkeit(text(in));
    rule.SAusdruck(text(in));
    rule.fAktiv = MitErweiterung(version) ? boolean(in) : true;
    return rule.fAufgaben == aufgaben;
}

void LoadBody(TTabellenvalidierung& rule, QIODevice& in, int version)
{
    const int32_t id = rule.fID;
    if (amEnde(in))
        lesefehler();
    {
        TValidierungText t;
        if (textSatz(id, t))
            t.GetPB()->Remove();
    }
    entferneKinder<TValidierungAufgabe>(id);
    entferneKinder<TValidierungAktion>(id);

    const QString vorbText = text(in);
    if (vorbText != QStringLiteral(" ")) {
        TValidierungText t;
        t.Init();
        t.STabellenvalidierung(&rule);
        t.SVorb_Text(vorbText);
        t.GetPB()->Insert();
    }

    if (amEnde(in))
        lesefehler();
    // A task template holds four strings and a byte at the least.
    const int aufgaben = anzahl(in, 4 * 4 + 1);
    for (int i = 0; i < aufgaben; ++i) {
        TValidierungAufgabe a;
        a.Init();
        a.STabellenvalidierung(&rule);
        a.fBenutzer_ID = benutzerZu(text(in));
        a.SValidierterBenutzer(text(in));
        a.SPrioritaet_Nr(ordinal(in, apHoch));
        a.SFaelligkeit(text(in));
        a.SText(text(in));
        a.GetPB()->Insert();
    }

    if (amEnde(in))
        lesefehler();
    int32_t code = hoechsterAktionsCode(id);
    const bool erweitert = MitErweiterung(version);
    const int aktionen = anzahl(in, 1 + 7 * 4 + (erweitert ? 4 + 3 * 4 : 0));
    for (int i = 0; i < aktionen; ++i) {
        TValidierungAktion a;
        a.Init();
        a.STabellenvalidierung(&rule);
        const TAktionsart art = ordinal(in, aaInitMitAnzeige);
        a.SAktionsart_Nr(art);
        a.SExternesProgramm(text(in));
        a.SProgrammParameter(text(in));
        a.SOEMName(text(in));
        a.SOEMParameter(text(in));
        a.SEmpfaenger(text(in));
        a.SBetreff(text(in));
        a.SInhalt(text(in));
        QString wert;
        if (erweitert) {
            a.fCode = longint(in);
            a.SInitialisierungsTab(text(in));
            a.SInitialisierungsFeld(text(in));
            wert = text(in);
        } else {
            a.fCode = ++code;
        }
        if (art == aaInitialisierung && !InternerAdmin)
            throw EValidationViolation(QStringLiteral("Initialisierungen können nur mit internem Passwort importiert werden!"));
        // A rule from outside that would start a program waits for an administrator to switch it
        // on: it is off before its program is stored.
        if (art == aaExtern && rule.fAktiv) {
            rule.fAktiv = false;
            rule.GetPB()->Update();
        }
        a.GetPB()->Insert();
        if (!wert.isEmpty())
            a.SInitialisierungsWert(wert);
    }
}

void SaveToStream(QIODevice& out, TTabellenvalidierung& rule)
{
    WriteBufferToStream(out, rule.fAufgaben ? kZwf3 : kZva4, kSignaturLaenge);
    schreibe(out, rule.LCode());
    schreibe(out, rule.LBezeichnung());
    schreibe(out, rule.LDatenbankname());
    schreibe(out, rule.LTabellenname());
    schreibe(out, rule.LKurzbezeichnung());
    WriteBooleanToStream(rule.fAufgaben, out);
    WriteByteToStream(uint8_t(rule.LVorb_Prioritaet_Nr()), out);
    schreibe(out, rule.LVorb_Faelligkeit());
    schreibe(out, rule.LAusdruck());
    WriteBooleanToStream(rule.fAktiv, out);
    {
        TValidierungText t;
        schreibe(out, textSatz(rule.fID, t) ? t.LVorb_Text() : QStringLiteral(" "));
    }
    const auto aufgaben = kinder<TValidierungAufgabe>(rule.fID);
    WriteSmallintToStream(int16_t(aufgaben.size()), out);
    for (const auto& a : aufgaben) {
        schreibe(out, anmeldename(a->fBenutzer_ID));
        schreibe(out, a->LValidierterBenutzer());
        WriteByteToStream(uint8_t(a->LPrioritaet_Nr()), out);
        schreibe(out, a->LFaelligkeit());
        schreibe(out, a->LText());
    }
    const auto aktionen = kinder<TValidierungAktion>(rule.fID);
    WriteSmallintToStream(int16_t(aktionen.size()), out);
    for (const auto& a : aktionen) {
        WriteByteToStream(uint8_t(a->LAktionsart_Nr()), out);
        schreibe(out, a->LExternesProgramm());
        schreibe(out, a->LProgrammParameter());
        schreibe(out, a->LOEMName());
        schreibe(out, a->LOEMParameter());
        schreibe(out, a->LEmpfaenger());
        schreibe(out, a->LBetreff());
        schreibe(out, a->LInhalt());
        WriteLongintToStream(a->fCode, out);
        schreibe(out, a->LInitialisierungsTab());
        schreibe(out, a->LInitialisierungsFeld());
        schreibe(out, a->LInitialisierungsWert());
    }
}

bool LoadFromStream(TTabellenvalidierung& rule, QIODevice& in, bool workflow)
{
    BeginTransaction();
    try {
        int version = vUnbekannt;
        if (!LoadHeader(rule, in, version, workflow))
            AbortWithTransaction(QString());
        TTabellenvalidierung vorhanden;
        if (!liesRegel(vorhanden, workflow, rule.LCode())) {
            rule.GetPB()->Insert();
        } else if (vorhanden.LKurzbezeichnung() != rule.LKurzbezeichnung()) {
            TTabellenvalidierung letzte;
            letzte.GetPB()->SetStatusFilter({4, 9});
            letzte.SetKeyCode(workflow, QString(4, QChar(0xFF)));
            letzte.GetPB()->Get(11);
            rule.SCode(letzte.GetPB()->status() == 0 ? IncStr(letzte.LCode().trimmed(), 1) : QStringLiteral("1"));
            rule.GetPB()->Insert();
        } else {
            vorhanden.SBezeichnung(rule.LBezeichnung());
            vorhanden.SDatenbankname(rule.LDatenbankname());
            vorhanden.STabellenname(rule.LTabellenname());
            vorhanden.fAufgaben = rule.fAufgaben;
            vorhanden.SVorb_Prioritaet_Nr(rule.LVorb_Prioritaet_Nr());
            vorhanden.SVorb_Faelligkeit(rule.LVorb_Faelligkeit());
            vorhanden.SAusdruck(rule.LAusdruck());
            vorhanden.fAktiv = rule.fAktiv;
            // The file brings its own actions; the stored ones, a program among them, go first.
            entferneKinder<TValidierungAktion>(vorhanden.fID);
            vorhanden.GetPB()->Update();
        }
        const QString code = rule.LCode();
        if (!liesRegel(rule, workflow, code))
            lesefehler();
        LoadBody(rule, in, version);
        EndTransaction();
    } catch (...) {
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    RegelnNeuLaden();
    return true;
}

bool LoadValidierungFromFile(const QString& dateiname) { return ladeDatei(dateiname, false); }
bool LoadAufgabeFromFile(const QString& dateiname) { return ladeDatei(dateiname, true); }

void SaveToFile(const QString& dateiname, TTabellenvalidierung& rule)
{
    QFile f(absolut(dateiname));
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 0, QStringLiteral("Exportiere Validierung..."));
    WaitInfo(0, QFileInfo(f.fileName()).fileName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EValidationViolation(QStringLiteral("Die Datei '%1' kann nicht angelegt werden.").arg(f.fileName()));
    SaveToStream(f, rule);
}

} // namespace ValidierungDatei
