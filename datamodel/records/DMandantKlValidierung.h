#pragma once
// User-defined validations of a table: the rule with its actions, the users who get a task when
// it applies with their preset priority, due date and text, and the initial values and index
// parameters of the actions that set field values.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TDDEnum;
class TValidierungAktion;
class TValidierungAufgabe;
class TValidierungInitPar;
class TValidierungInitWert;
class TValidierungText;

class TTabellenvalidierung : public TBaseTabellenvalidierung {
    QK_OBJECT(TTabellenvalidierung, TBaseTabellenvalidierung, TRecordClassInfo)
public:
    TDDEnum* LVorb_Prioritaet();
    void SVorb_Prioritaet(TDDEnum* value);
    // The task definitions over their indexes Benutzer and Prioritaeten.
    TBaseValidierungAufgabe* LValidierung_Aufgabe_Benutzer();
    TBaseValidierungAufgabe* LValidierung_Aufgabe_Prioritaeten();
    // The actions over their indexes Aktionsart, Tabellenvalidierung, Code and AktionsartCode.
    TBaseValidierungAktion* LValidierung_Aktion_Aktionsart();
    TBaseValidierungAktion* LValidierung_Aktion_Tabellenvalidierung();
    TBaseValidierungAktion* LValidierung_Aktion_Code();
    TBaseValidierungAktion* LValidierung_Aktion_AktionsartCode();

    // The preset task text; empty without text record.
    QString LVorb_Text();
    // A non-empty text needs a stored validation; an empty one removes the text record.
    void SVorb_Text(const QString& text);
    // An action of kind aaInitialisierung exists.
    bool LInitialisierung();
    // An action of kind aaInitialisierung or aaInitMitAnzeige exists.
    bool LHatInitialisierung();

    QString IdText() override;
    // Without tasks the task presets and definitions are dropped.
    void BeforeChange() override;
};

class TValidierungAktion : public TBaseValidierungAktion {
    QK_OBJECT(TValidierungAktion, TBaseValidierungAktion, TRecordClassInfo)
public:
    TDDEnum* LAktionsart();
    void SAktionsart(TDDEnum* value);
    void STabellenvalidierung(TBaseTabellenvalidierung* value) { fTabellenvalid_ID = value ? value->fID : 0; }
    TBaseValidierungInitPar* LValidierung_InitPar_Reihenfolge();
    // The initial-value record; none without id or record.
    TValidierungInitWert* LValidierung_InitWert();
    QString LInitialisierungsWert();
    void SInitialisierungsWert(const QString& text);
};

class TValidierungAufgabe : public TBaseValidierungAufgabe {
    QK_OBJECT(TValidierungAufgabe, TBaseValidierungAufgabe, TRecordClassInfo)
public:
    TDDEnum* LPrioritaet();
    void SPrioritaet(TDDEnum* value);
    void STabellenvalidierung(TBaseTabellenvalidierung* value) { fTabellenvalid_ID = value ? value->fID : 0; }
    // Users are stored by their system user id.
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? value->fSBenutzer_ID : 0; }
};

class TValidierungText : public TBaseValidierungText {
    QK_OBJECT(TValidierungText, TBaseValidierungText, TRecordClassInfo)
public:
    void STabellenvalidierung(TBaseTabellenvalidierung* value) { fTabellenvalid_ID = value ? value->fID : 0; }
};

class TValidierungInitWert : public TBaseValidierungInitWert {
    QK_OBJECT(TValidierungInitWert, TBaseValidierungInitWert, TRecordClassInfo)
public:
    void SValidierung_Aktion(TBaseValidierungAktion* value) { fValidierung_AktionID = value ? value->fID : 0; }
};

class TValidierungInitPar : public TBaseValidierungInitPar {
    QK_OBJECT(TValidierungInitPar, TBaseValidierungInitPar, TRecordClassInfo)
public:
    void SValidierung_Aktion(TBaseValidierungAktion* value) { fValidierung_AktionID = value ? value->fID : 0; }
};
