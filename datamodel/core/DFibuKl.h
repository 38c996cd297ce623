#pragma once
// The record classes of the program-global database: the generated layouts with the rules of the
// installation's tables (rights of new clients and users, the filters of a removed form, the
// numbering of translation texts, the activity counter of a program user).

#include "datamodel/layouts/DFibuBase.h"

#include "base/utils/Rtl.h"

#include <cstdint>
#include <functional>
#include <memory>

// A security filter of the client list in place of the installation's own (DBSecurityFilter),
// for tools that decide otherwise.
class IFibuSecurityFilter {
public:
    virtual ~IFibuSecurityFilter() = default;
    // New clients start closed to everybody but administrators.
    virtual bool GetDefaultMandantensperre() = 0;
    // The client is hidden from the logged-in user.
    virtual bool MandantGesperrt(int32_t mandantCode) = 0;
};

// The printer information of the report package: the trays of a printer by number and name.
// Without one no tray has a name.
class IPrinterTrays {
public:
    virtual ~IPrinterTrays() = default;
    // Empty when the printer has no tray of that number.
    virtual QString GetBinName(const QString& printer, int binNo) = 0;
    // -1 when the printer has no tray of that name.
    virtual int GetBinNo(const QString& printer, const QString& binName) = 0;
};

class TDDEnum;

namespace DSystemBase {
class TBaseSBenutzer;
}

namespace DFibuKl {

// The relation slots into the system database (the others are the layouts' own).
extern int rPBenutzerSBenutzer;
extern int rMandantenrechtSBenutzer;

class TMandant;
class TMandantenrecht;
class TPBenutzer;
class TPBenutzerTaetigkeit;
class TFormular;
class TFormulardaten;
class TBenutzereinst;
class TBenutzerdaten;
class TBFilter;
class TBFilterdaten;
class TUebersetzungVon;
class TUebersetzungNach;

void SetSecurityFilter(IFibuSecurityFilter* filter);
void SetPrinterTrays(IPrinterTrays* trays);
IFibuSecurityFilter* SecurityFilter();
// The installed printer information; none without one.
IPrinterTrays* PrinterTrays();

// The tray SchachtBez(i) of a user row with five form printers stands for: 1 to 5 the
// first-page tray of printer i, 6 to 10 the following-page tray of printer i - 5.
template <class User>
int16_t& SchachtFeld(User& u, int i, int& printer)
{
    const int index = qklayout::ElementIndex(i, 10);
    printer = index % 5 + 1;
    return index < 5 ? u.fSchacht_Erste_Seite[index] : u.fSchacht_Folgeseite[index - 5];
}

// The tray's name on its printer; empty without printer information.
template <class User>
QString SchachtBezLesen(User& u, int i)
{
    int printer = 0;
    const int16_t tray = SchachtFeld(u, i, printer);
    return PrinterTrays() ? PrinterTrays()->GetBinName(u.LFormulardrucker(printer), tray) : QString();
}

// Stores the number of the named tray; a name no printer information knows leaves the tray to
// the printer (-1).
template <class User>
void SchachtBezSchreiben(User& u, int i, const QString& value)
{
    int printer = 0;
    int16_t& tray = SchachtFeld(u, i, printer);
    const int no = PrinterTrays() ? PrinterTrays()->GetBinNo(u.LFormulardrucker(printer), value) : -1;
    if (no < -1 || no > INT16_MAX)
        throw ERangeError(QStringLiteral("Schacht %1 passt nicht in das Feld").arg(no));
    tray = int16_t(no);
}

class TMandant : public DFibuBase::TBaseMandant {
    QK_OBJECT(TMandant, DFibuBase::TBaseMandant, TRecordClassInfo)
public:
    void AutoInit() override;
    void AfterInsert(int16_t status) override;
    bool GetIsSecurityFiltered() override;
    TMandantenrecht* LMandantenrechte();
};

class TMandantenrecht : public DFibuBase::TBaseMandantenrecht {
    QK_OBJECT(TMandantenrecht, DFibuBase::TBaseMandantenrecht, TRecordClassInfo)
public:
    void SetupRelations() override;
    TMandant* LMandant();
    void SMandant(TMandant* value);
    // Null also when the system user does not exist.
    DSystemBase::TBaseSBenutzer* LSBenutzer();
};

// Runs after a program user was inserted, before the rights for the clients are created.
extern std::function<void(TPBenutzer&)> TPBenutzerOnAfterInsert;

class TPBenutzer : public DFibuBase::TBasePBenutzer {
    QK_OBJECT(TPBenutzer, DFibuBase::TBasePBenutzer, TRecordClassInfo)
public:
    void AutoInit() override;
    void AfterInsert(int16_t status) override;
    // A negative activity counter marks a logged-in user.
    bool LAktiv() const { return fAktivzaehler < 0; }
    int32_t LAnzahl_aktiv() { return LAnzahl_aktiv_Exkl(0); }
    // The logged-in users that log in interactively, other than the system user ID.
    int32_t LAnzahl_aktiv_Exkl(int32_t ID);
    TDateTime LZeitpunkt() const;
    void SZeitpunkt(TDateTime value);
    void InitDruckerSchaechte();
    // The tray name of printer i (1 .. 5: first page) or printer i - 5 (6 .. 10: following pages).
    QString LSchachtBez(int i);
    void SSchachtBez(int i, const QString& value);

    void SetupRelations() override;
    DSystemBase::TBaseSBenutzer* LSBenutzer();
    TBenutzereinst* LBenutzereinst();
    TBenutzereinst* LBenutzereinst_Bezeichnung();
    TBFilter* LBFilter();
    TBFilter* LBFilter_Name();
    TBFilter* LBFilter_Aktuell();
    TPBenutzerTaetigkeit* LPBenutzer_Taetigkeit_PBenutzer();

    // Records the log-in (counted on the activity counter when MitAktivzaehler) and tells the
    // user-activity service; Abmelden undoes it, leaving a later log-in of the same user alone.
    void Anmelden(bool MitAktivzaehler);
    void Abmelden();
    bool MitAktivzaehlerAbmelden() const { return FMitAktivzaehlerAbmelden; }

private:
    bool FMitAktivzaehlerAbmelden = false;
};

class TPBenutzerTaetigkeit : public DFibuBase::TBasePBenutzerTaetigkeit {
    QK_OBJECT(TPBenutzerTaetigkeit, DFibuBase::TBasePBenutzerTaetigkeit, TRecordClassInfo)
public:
    void AutoInit() override;
    TPBenutzer* LPBenutzer();
    void SPBenutzer(TPBenutzer* value);
    // The enumeration row of the activity's kind in this database; none for a null kind.
    TDDEnum* LTaetigkeit();
};

class TFormular : public DFibuBase::TBaseFormular {
    QK_OBJECT(TFormular, DFibuBase::TBaseFormular, TRecordClassInfo)
public:
    void AutoInit() override;
    void SID(int32_t value) { fID = value; }
    void AfterRemove(int16_t status) override;
    // The enumeration row of the origin in this database; none for a null origin.
    TDDEnum* LHerkunft();
    TFormulardaten* LFormulardaten();
    TFormulardaten* LFormulardaten_Segment();
};

class TFormulardaten : public DFibuBase::TBaseFormulardaten {
    QK_OBJECT(TFormulardaten, DFibuBase::TBaseFormulardaten, TRecordClassInfo)
public:
    TFormular* LFormular();
    void SFormular(TFormular* value);
};

class TBenutzereinst : public DFibuBase::TBaseBenutzereinst {
    QK_OBJECT(TBenutzereinst, DFibuBase::TBaseBenutzereinst, TRecordClassInfo)
public:
    TPBenutzer* LPBenutzer();
    void SPBenutzer(TPBenutzer* value);
    TBenutzerdaten* LBenutzerdaten();
    TBenutzerdaten* LBenutzerdaten_Segment();
};

class TBenutzerdaten : public DFibuBase::TBaseBenutzerdaten {
    QK_OBJECT(TBenutzerdaten, DFibuBase::TBaseBenutzerdaten, TRecordClassInfo)
public:
    TBenutzereinst* LBenutzereinst();
    void SBenutzereinst(TBenutzereinst* value);
};

class TBFilter : public DFibuBase::TBaseBFilter {
    QK_OBJECT(TBFilter, DFibuBase::TBaseBFilter, TRecordClassInfo)
public:
    TPBenutzer* LPBenutzer();
    void SPBenutzer(TPBenutzer* value);
    TBFilterdaten* LBFilterdaten();
    TBFilterdaten* LBFilterdaten_Segment();
};

class TBFilterdaten : public DFibuBase::TBaseBFilterdaten {
    QK_OBJECT(TBFilterdaten, DFibuBase::TBaseBFilterdaten, TRecordClassInfo)
public:
    TBFilter* LBFilter();
    void SBFilter(TBFilter* value);
};

class TUebersetzungVon : public DFibuBase::TBaseUebersetzungVon {
    QK_OBJECT(TUebersetzungVon, DFibuBase::TBaseUebersetzungVon, TRecordClassInfo)
public:
    void AutoInit() override;
    // The next free code: installation texts (Standard) from 1 up to 999, user texts from 1000.
    void InitCode(bool Standard);
    TUebersetzungNach* LUebersetzungenNach();
    TUebersetzungNach* LUebersetzungenNach_Sprache();
};

class TUebersetzungNach : public DFibuBase::TBaseUebersetzungNach {
    QK_OBJECT(TUebersetzungNach, DFibuBase::TBaseUebersetzungNach, TRecordClassInfo)
public:
    TUebersetzungVon* LUebersetzungVon();
    void SUebersetzungVon(TUebersetzungVon* value);
};

} // namespace DFibuKl

// The logged-in user's context lives with the record classes it is made of.
#include "datamodel/core/DFibuKlInfo.h"
