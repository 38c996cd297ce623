#pragma once
// The layout generator: reads the dictionary that the schema compiler made from a database's
// schema resources and writes that database's layout unit (TBase<Table> classes, enumeration
// types and bases, relation-slot variables, static table descriptions).

#include <QtCore/QHash>
#include <QtCore/QString>

class TDictionary;
class THelperDictionary;

struct TLayoutGenOptions {
    QString unit;       // DMandantBase ...
    QString dictVar;    // the dictionary global the table descriptions point at
    QString nameSpace;  // empty: the global namespace
    QString recordBase; // the class the layouts derive from
    bool defineDict = true;
    QHash<QString, QString> owners; // table -> engine owner name
};

struct TLayoutGenOutput {
    QString header;
    QString source;
};

// Raises Exception when the dictionary holds something the layouts cannot express.
TLayoutGenOutput GenerateLayouts(TDictionary* dict, const TLayoutGenOptions& options);
