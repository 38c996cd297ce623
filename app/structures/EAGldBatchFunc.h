#pragma once
// Batch functions of key-figure and formula lines: a line's formula "@" + id + "@" stands for a
// balance function over the line it names (its value, opening value, change, terms, fixed-asset
// values), turned into the formula text before an evaluation computes it. And which data an
// evaluation layout lets the user select: cost accounting, the general ledger, or both.

#include <QtCore/QString>

#include <memory>
#include <vector>

class TEAGliederungEx;

struct TEABatchFunc {
    QString Bezeichnung;
    // The formula pattern; "@GUID@" stands for the line referred to.
    QString Func;
    int ID = 0;
};

class TEABatchFuncList {
public:
    const std::vector<std::unique_ptr<TEABatchFunc>>& Items() const { return fItems; }
    TEABatchFunc* Add(const QString& bezeichnung, const QString& func, int id);
    TEABatchFunc* Insert(int index, const QString& bezeichnung, const QString& func, int id);
    void Remove(const TEABatchFunc* f);
    int IndexOf(const TEABatchFunc* f) const;
    // The first function with that id, name or pattern; none when there is none.
    const TEABatchFunc* GetItemByID(int id) const;
    const TEABatchFunc* GetItemByBezeichnung(const QString& bezeichnung) const;
    const TEABatchFunc* GetItemByFunc(const QString& func) const;

private:
    std::vector<std::unique_ptr<TEABatchFunc>> fItems;
};

// The functions of expense and income lines, and of asset and liability lines (made once).
const TEABatchFuncList& EABatchFuncListAufwandErtrag();
const TEABatchFuncList& EABatchFuncListAktivPassiv();

// The list of a key-figure or formula line by its side; none for other sides and kinds.
const TEABatchFuncList* BatchFunctionList(const TEAGliederungEx& zeile);
// The shown name of a batch-function code ("@4@ * -1" gives "(End)Wert" with vorzeichen set);
// any other formula unchanged. An id the line's list does not know gives no name.
QString BatchFunctionToString(const TEAGliederungEx& zeile, const QString& formel, bool& vorzeichen);
// The formula a batch-function code stands for over the line identified by guid (an empty code
// takes the line's default: "@4@" on the asset and liability sides, "@1@" on the others).
QString FillBatchFunctionToString(const TEAGliederungEx& zeile, const QString& formel, QString guid);

// Whether an evaluation layout may select cost-accounting and general-ledger data; both for
// structures of other kinds.
struct TAuswertungErlaubt {
    bool Kore = true;
    bool Sachkonto = true;
};
TAuswertungErlaubt AuswertungErlaubt(const TEAGliederungEx& root);
