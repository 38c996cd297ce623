#pragma once
// Uniform access to the code, description and half of the records whose codes can be renumbered
// by description (groups, departments, branches, regions, representatives, delivery terms and
// shipping types); any other record answers no code, no description and no half.

#include <QtCore/QString>

#include <cstdint>

class TRecord;

class TCodeProxy {
public:
    explicit TCodeProxy(TRecord* record) : fRecord(record) { }

    int32_t Code() const;
    void SetCode(int32_t code);
    // A representative is described by its first name line.
    QString Bezeichnung() const;
    // Departments and representatives have no halves.
    bool fuer_Kunde() const;

    TRecord* fRecord;
};
