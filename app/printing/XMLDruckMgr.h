#pragma once
// Print forms with an XML data kind are not printed: their report data is written as XML and
// handed to an XML output (a return for an authority, say) that a module registered here. The
// registry of outputs and output managers, the interfaces an output and its variables offer, the
// memory of variable values within a program run, and the formula functions with which a form's
// expressions read the variables.

#include "base/values/Formula.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <map>
#include <memory>
#include <vector>

class TDruckInfo;
class TPipelineMgr;

// The data kind of an output offered for every data kind.
inline const QString kAlleDatenarten = QStringLiteral("AlleDatenarten");
// Reserved variables: the output proposed first, the XML file to process, the result's folder.
inline const QString kDefaultAusgabe = QStringLiteral("_DefaultAusgabe");
inline const QString kTmpXMLFile = QStringLiteral("_TmpXMLFile");
inline const QString kOutputPath = QStringLiteral("_OutputPath");

// Variant type codes of variables.
enum TXMLVarTyp : int {
    xvSmallint = 2,
    xvInteger = 3,
    xvSingle = 4,
    xvDouble = 5,
    xvCurrency = 6,
    xvDate = 7,
    xvBoolean = 11,
    xvByte = 17,
    xvString = 256,
};

class IXMLDruckVariable {
public:
    virtual ~IXMLDruckVariable() = default;
    virtual QString GetBezeichnung() = 0;
    // The value is remembered between dialogs.
    virtual bool GetSpeichern() = 0;
    // Internal: no input control, never remembered.
    virtual bool GetVersteckt() = 0;
    virtual QString GetName() = 0;
    virtual QVariant GetValue() = 0;
    virtual int GetVarType() = 0;
    virtual void Init() = 0;
    virtual void SetValue(const QVariant& value) = 0;
};

// Offered by a variable whose value the user picks from a list of its own.
class IXMLDruckVariableAuswahl {
public:
    virtual ~IXMLDruckVariableAuswahl() = default;
    virtual void Auswahl(int handle) = 0;
};

class IXMLDruckAusgabe {
public:
    virtual ~IXMLDruckAusgabe() = default;
    // Runs the output on the file named by _TmpXMLFile; true on success.
    virtual bool Ausgeben() = 0;
    virtual QString GetBezeichnung() = 0;
    virtual QString GetDatenart() = 0;
    virtual QString GetName() = 0;
    virtual std::vector<std::shared_ptr<IXMLDruckVariable>> GetVariablen() = 0;
};

class IXMLDruckAusgabeMgr {
public:
    virtual ~IXMLDruckAusgabeMgr() = default;
    virtual void Init(const QString& baseDir) = 0;
};

// The process-wide registry.
class TXMLDruckMgr {
public:
    static TXMLDruckMgr& Instance();

    void RegisterXMLDruckAusgabe(std::shared_ptr<IXMLDruckAusgabe> ausgabe);
    void UnRegisterXMLDruckAusgabe(const std::shared_ptr<IXMLDruckAusgabe>& ausgabe);
    void RegisterXMLDruckAusgabeMgr(std::shared_ptr<IXMLDruckAusgabeMgr> mgr);
    void UnRegisterXMLDruckAusgabeMgr(const std::shared_ptr<IXMLDruckAusgabeMgr>& mgr);
    void InitAllMgr(const QString& baseDir);
    // Starts the variables of every output of the data kind (or of all kinds) with their
    // remembered values; the index of the output to propose: the last one whose _DefaultAusgabe
    // is true, else the last of exactly this kind, else the last for all kinds, else -1.
    int InitAll(const QString& datenart);

    const std::vector<std::shared_ptr<IXMLDruckAusgabe>>& Ausgaben() const { return fAusgaben; }
    static bool Passt(IXMLDruckAusgabe& a, const QString& datenart);
    // None when no output of the data kind (or of all kinds) has that name or display text.
    IXMLDruckAusgabe* GetItemByName(const QString& datenart, const QString& name) const;
    IXMLDruckAusgabe* GetItemByBezeichnung(const QString& datenart, const QString& bezeichnung) const;
    static std::shared_ptr<IXMLDruckVariable> Variable(IXMLDruckAusgabe& ausgabe, const QString& name);

private:
    std::vector<std::shared_ptr<IXMLDruckAusgabe>> fAusgaben;
    std::vector<std::shared_ptr<IXMLDruckAusgabeMgr>> fMgr;
};

// The values of remembered variables for the program run, per user, data kind and variable.
class TXMLDruckVarSaver {
public:
    static TXMLDruckVarSaver& Instance();
    QString Benutzername;
    void SetValue(const QString& datenart, IXMLDruckVariable& variable, const QVariant& value);
    // Null when nothing is remembered.
    QVariant GetValue(const QString& datenart, IXMLDruckVariable& variable) const;
    void Clear() { fValues.clear(); }

private:
    struct Item {
        int varType = 0;
        QString text;
    };
    QString key(const QString& datenart, IXMLDruckVariable& variable) const;
    std::map<QString, Item> fValues;
};

// Stores the values of every remembered variable of the outputs of the data kind.
void XMLVariablenMerken(const QString& datenart);

// The formula functions of XML print forms: "XMLVariable"(name), the value of a variable of the
// chosen output, and "KtoNrBereinigen"(text), the text without blanks, "-", "/" and ".".
class TXMLDruckLibrary : public TLibrary {
public:
    TXMLDruckLibrary();
    QString Datenart;
    QString Ausgabeart;
    // The library the form's manager had before (a factory's): chained behind, kept alive here.
    std::shared_ptr<TLibrary> Vorige;
};

namespace ListenDruck {
// The XML print of a form with an XML data kind: the data of all the manager's pipelines as an
// XML file, handed to the output the job names. Raises EValidationViolation with the reason when
// the output does not exist or the file cannot be written; the output's own result otherwise.
bool DruckeXML(TPipelineMgr& m, TDruckInfo& di);
// The manager's XML library; none for a manager of a form without XML data kind.
TXMLDruckLibrary* XMLLibrary(const TPipelineMgr& m);
} // namespace ListenDruck
