#pragma once
// The layout generator: reads the dictionary that the schema compiler made from a database's
// schema resources and writes that database's layout unit (TBase<Table> classes, enumeration
// types and bases, relation-slot variables, static table descriptions).

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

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

// The key setters and builders go into this many sources of their own (<unit>Keys1.cpp ...), so
// that the build compiles a large unit in parallel.
constexpr int LayoutKeyParts = 4;

struct TLayoutGenOutput {
    QString header;
    QString source;
    QStringList keySources; // LayoutKeyParts texts
};

// Raises Exception when the dictionary holds something the layouts cannot express.
TLayoutGenOutput GenerateLayouts(TDictionary* dict, const TLayoutGenOptions& options);
