#pragma once
// The catalogue tables of a database written in the schema language: one statement per table
// and one for the system domain, built with the current owner names of the catalogue files.

#include <QtCore/QString>

#include <vector>

QString FileDDFCreateStmt();
QString FileDDFCompatCreateStmt();
QString FieldDDFCreateStmt();
QString IndexDDFCreateStmt();
QString AttribDDFCreateStmt();
QString RelateDDFCreateStmt();
QString DependDDFCreateStmt();
QString ProcDDFCreateStmt();
QString TriggerDDFCreateStmt();
QString ViewDDFCreateStmt();
QString OccursDDFCreateStmt();
QString VariantDDFCreateStmt();
QString DomainDDDCreateStmt();
QString DAttribDDDCreateStmt();
QString EAttribDDDCreateStmt();
QString RelateDDDCreateStmt();
QString EnumDDDCreateStmt();
QString IndexDDDCreateStmt();
QString OwnerDDDCreateStmt();
QString RightsDDDCreateStmt();
QString SysDomainStmt();

// One statement of a new catalogue: a table (false: the system domain), and whether its text keys
// go without collating sequence.
struct TCatalogueStatement {
    QString text;
    bool table = true;
    bool inDict = true;
};

// The catalogue's statements in the order of their table ids, the system domain last.
std::vector<TCatalogueStatement> CatalogueStatements(bool compatMode);
