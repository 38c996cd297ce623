#include "base/schema/DDFSQL.h"

#include "base/records/SSMkAccDD.h"

namespace {

QString Ddf(const char* text) { return QString::fromLatin1(text).replace(QStringLiteral("%DDF%"), DDFOwnerName()); }
QString Own(const char* text) { return QString::fromLatin1(text).replace(QStringLiteral("%OWN%"), OwnOwnerName()); }

} // namespace

QString FileDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$File USING 'File.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  PRIMARY KEY(Xf$Id),\r\n"
               "  Xf$Id UNSIGNED(2), Xf$Name CHAR(20) CASE, Xf$Loc CHAR(64), Xf$Flags UNSIGNED(1),\r\n"
               "  Xf$Reserved CHAR(10))\r\n"
               "  WITH INDEX(Xf$Name UNIQUE MOD CASE);");
}

QString FileDDFCompatCreateStmt()
{
    return Ddf("CREATE TABLE X$File USING 'File.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  PRIMARY KEY(Xf$Id),\r\n"
               "  Xf$Id UNSIGNED(2), Xf$Name CHAR(20) CASE, Xf$Loc CHAR(64), Xf$Flags UNSIGNED(1))\r\n"
               "  WITH INDEX(Xf$Name UNIQUE MOD CASE);");
}

QString FieldDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Field USING 'Field.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  PRIMARY KEY(Xe$Id),\r\n"
               "  Xe$Id UNSIGNED(2), Xe$File UNSIGNED(2), Xe$Name CHAR(20) CASE, Xe$DataType UNSIGNED(1),\r\n"
               "  Xe$Offset UNSIGNED(2), Xe$Size UNSIGNED(2), Xe$Dec UNSIGNED(1), Xe$Flags UNSIGNED(2))\r\n"
               "  WITH INDEX(Xe$File, Xe$Name MOD CASE, Xe$File UNIQUE MOD SEG, Xe$Name UNIQUE MOD CASE,\r\n"
               "    Xe$File MOD SEG, Xe$Offset MOD SEG, Xe$Dec MOD);");
}

QString IndexDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Index USING 'Index.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xi$File UNSIGNED(2), Xi$Field UNSIGNED(2), Xi$Number UNSIGNED(2), Xi$Part UNSIGNED(2),\r\n"
               "  Xi$Flags UNSIGNED(2))\r\n"
               "  WITH INDEX(Xi$File, Xi$Field, Xi$File UNIQUE MOD SEG, Xi$Number UNIQUE MOD SEG,\r\n"
               "    Xi$Part UNIQUE MOD);");
}

QString AttribDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Attrib USING 'Attrib.ddf' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xa$ID UNSIGNED(2), Xa$Type CHAR(1), Xa$ASize UNSIGNED(2), Xa$Attrs NOTE(2048))\r\n"
               "  WITH INDEX(Xa$ID UNIQUE MOD SEG, Xa$Type UNIQUE MOD);");
}

QString RelateDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Relate USING 'Relate.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xr$PID UNSIGNED(2), Xr$PIndex UNSIGNED(2), Xr$FID UNSIGNED(2), Xr$FIndex UNSIGNED(2),\r\n"
               "  Xr$Name CHAR(20) CASE, Xr$UpdateRule UNSIGNED(1), Xr$DeleteRule UNSIGNED(1),\r\n"
               "  Xr$Reserved CHAR(30))\r\n"
               "  WITH INDEX(Xr$PID MOD, Xr$FID MOD, Xr$Name UNIQUE MOD CASE, Xr$PID UNIQUE MOD SEG,\r\n"
               "    Xr$Name UNIQUE MOD CASE, Xr$FID UNIQUE MOD SEG, Xr$Name UNIQUE MOD CASE);");
}

QString DependDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Depend USING 'Depend.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xd$Trigger CHAR(30) CASE, Xd$DependType UNSIGNED(1), Xd$DependName CHAR(30) CASE)\r\n"
               "  WITH INDEX(Xd$Trigger UNIQUE MOD CASE SEG, Xd$DependType UNIQUE MOD SEG,\r\n"
               "    Xd$DependName UNIQUE MOD CASE, Xd$DependType MOD SEG, Xd$DependName MOD CASE);");
}

QString ProcDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Proc USING 'Proc.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xp$Name CHAR(30) CASE, Xp$Ver UNSIGNED(1), Xp$Id UNSIGNED(2), Xp$Flags UNSIGNED(1),\r\n"
               "  Xp$Misc NOTE(990))\r\n"
               "  WITH INDEX(Xp$Name UNIQUE MOD CASE SEG, Xp$Id UNIQUE MOD);");
}

QString TriggerDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Trigger USING 'Trigger.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xt$Name CHAR(30) CASE, Xt$Version UNSIGNED(1), Xt$File UNSIGNED(2), Xt$Event UNSIGNED(1),\r\n"
               "  Xt$ActionTime UNSIGNED(1), Xt$ForEach UNSIGNED(1), Xt$Order UNSIGNED(2),\r\n"
               "  Xt$Sequence UNSIGNED(2), Xt$Misc NOTE(4054))\r\n"
               "  WITH INDEX(Xt$Name UNIQUE MOD CASE SEG, Xt$Sequence UNIQUE MOD, Xt$File UNIQUE MOD SEG,\r\n"
               "    Xt$Name UNIQUE MOD CASE SEG, Xt$Sequence UNIQUE MOD, Xt$File MOD SEG, Xt$Event MOD SEG,\r\n"
               "    Xt$ActionTime MOD SEG, Xt$ForEach MOD SEG, Xt$Order MOD SEG, Xt$Sequence MOD);");
}

QString ViewDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$View USING 'View.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xv$Name CHAR(20) CASE, Xv$Ver UNSIGNED(1), Xv$Id UNSIGNED(1), Xv$Misc NOTE(2000))\r\n"
               "  WITH INDEX(Xv$Name MOD CASE, Xv$Name UNIQUE MOD CASE SEG, Xv$Ver UNIQUE MOD SEG,\r\n"
               "    Xv$Id UNIQUE MOD);");
}

QString OccursDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Occurs USING 'Occurs.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xo$FileId UNSIGNED(2), Xo$ParentId UNSIGNED(2), Xo$Length UNSIGNED(2), Xo$Offset UNSIGNED(2),\r\n"
               "  Xo$Count UNSIGNED(2), Xo$MappingIndex UNSIGNED(2), Xo$Flags UNSIGNED(2))\r\n"
               "  WITH INDEX(Xo$FileId UNIQUE);");
}

QString VariantDDFCreateStmt()
{
    return Ddf("CREATE TABLE X$Variant USING 'Variant.ddf' PAGESIZE 4096\r\n"
               "  OWNER '%DDF%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Xvar$FileId UNSIGNED(2), Xvar$Pdf CHAR(255))\r\n"
               "  WITH INDEX(Xvar$FileId UNIQUE);");
}

QString DomainDDDCreateStmt()
{
    return Own("CREATE TABLE D$Domain USING 'Domain.ddd' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%OWN%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  PRIMARY KEY(Do$Id),\r\n"
               "  Do$Id AUTOINC(2), Do$Name CHAR(20), Do$DataType UNSIGNED(1), Do$Size UNSIGNED(2),\r\n"
               "  Do$Dec UNSIGNED(1), Do$Flags UNSIGNED(2), Do$OPTypeDef CHAR(200))\r\n"
               "  WITH INDEX(Do$Name UNIQUE MOD CASE);");
}

QString DAttribDDDCreateStmt()
{
    return Own("CREATE TABLE D$DAttrib USING 'DAttrib.ddd' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%OWN%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Da$Id UNSIGNED(2), Da$Type CHAR(1), Da$ASize UNSIGNED(2), Da$Attrs NOTE(2048))\r\n"
               "  WITH INDEX(Da$Id UNIQUE MOD SEG, Da$Type UNIQUE MOD);");
}

QString EAttribDDDCreateStmt()
{
    return Own("CREATE TABLE D$EAttrib USING 'EAttrib.ddd' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%OWN%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Da$Id UNSIGNED(2), Da$Type CHAR(1), Da$ASize UNSIGNED(2), Da$Attrs NOTE(2048))\r\n"
               "  WITH INDEX(Da$Id UNIQUE MOD SEG, Da$Type UNIQUE MOD);");
}

QString RelateDDDCreateStmt()
{
    return Own("CREATE TABLE D$Relate USING 'DRelate.ddd' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%OWN%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Dr$ID UNSIGNED(2), Dr$PID UNSIGNED(2), Dr$PIndex UNSIGNED(2), Dr$FID UNSIGNED(2),\r\n"
               "  Dr$FIndex UNSIGNED(2), Dr$Name CHAR(40), Dr$Inversename CHAR(40), Dr$DeleteCascade LOGICAL(1),\r\n"
               "  Dr$Kind UNSIGNED(1), Dr$FieldID UNSIGNED(2)[40])\r\n"
               "  WITH INDEX(Dr$ID UNIQUE, Dr$FID UNIQUE MOD SEG, Dr$Name UNIQUE MOD CASE,\r\n"
               "    Dr$PID UNIQUE MOD SEG, Dr$Inversename UNIQUE MOD CASE);");
}

QString EnumDDDCreateStmt()
{
    return Own("CREATE TABLE D$Enum USING 'Enum.ddd' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%OWN%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  De$Id INTEGER(4), De$Base INTEGER(4), De$Short CHAR(3), Da$Text CHAR(100))\r\n"
               "  WITH INDEX(De$Id UNIQUE MOD, Nummer: De$Base UNIQUE MOD SEG, De$Id UNIQUE MOD,\r\n"
               "    Kurzbezeichnung: De$Base UNIQUE ANYNULL(0) MOD SEG, De$Short UNIQUE ANYNULL(0) MOD);");
}

QString IndexDDDCreateStmt()
{
    return Own("CREATE TABLE D$Index USING 'DIndex.ddd' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%OWN%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  Di$Id UNSIGNED(2), Di$File UNSIGNED(2), Di$Number UNSIGNED(2), Di$Name CHAR(60))\r\n"
               "  WITH INDEX(Di$Id UNIQUE MOD, Di$File UNIQUE MOD SEG, Di$Number UNIQUE MOD,\r\n"
               "    Di$File UNIQUE MOD SEG, Di$Name UNIQUE MOD CASE);");
}

QString OwnerDDDCreateStmt()
{
    return Own("CREATE TABLE D$Owner USING 'DOwner.ddd' PAGESIZE 4096 DCOMPRESS\r\n"
               "  OWNER '%OWN%' OWNERACCESS NOENCRYPT WITH REPLACE (\r\n"
               "  Do$File UNSIGNED(2), Do$Loc CHAR(64), Do$Name CHAR(8), Do$Access INT(1))\r\n"
               "  WITH INDEX(Do$File UNIQUE MOD, Do$Loc UNIQUE MOD CASE);");
}

QString RightsDDDCreateStmt()
{
    return Own("CREATE TABLE FormRights USING 'DRight.ddd' DCOMPRESS PAGESIZE 4096 DCOMPRESS PREALLOCATE 1\r\n"
               "  OWNER '%OWN%' OWNERACCESS READ WITH REPLACE (\r\n"
               "  PRIMARY KEY (BenutzerId, Formularname, Komponentenname),\r\n"
               "  BenutzerId INTEGER(4), Formularname CHAR(50), Komponentenname CHAR(50),\r\n"
               "  Beschraenkung INTEGER(1));");
}

QString SysDomainStmt() { return QStringLiteral("SET DOMAIN TYPE ENUMID = INTEGER(4) : 'TEnumID = Longint';"); }

std::vector<TCatalogueStatement> CatalogueStatements(bool compatMode)
{
    std::vector<TCatalogueStatement> list;
    auto add = [&](const QString& text, bool inDict = true) { list.push_back({text, true, inDict}); };
    add(compatMode ? FileDDFCompatCreateStmt() : FileDDFCreateStmt());
    add(FieldDDFCreateStmt());
    add(IndexDDFCreateStmt());
    if (!compatMode) {
        add(ViewDDFCreateStmt());
        add(ProcDDFCreateStmt());
    }
    add(RelateDDFCreateStmt());
    if (!compatMode)
        add(TriggerDDFCreateStmt());
    add(AttribDDFCreateStmt());
    if (!compatMode) {
        add(OccursDDFCreateStmt());
        add(VariantDDFCreateStmt());
        add(DependDDFCreateStmt());
    }
    add(DomainDDDCreateStmt());
    add(DAttribDDDCreateStmt());
    add(EAttribDDDCreateStmt());
    add(RelateDDDCreateStmt());
    add(EnumDDDCreateStmt(), false);
    add(IndexDDDCreateStmt());
    add(OwnerDDDCreateStmt());
    add(RightsDDDCreateStmt(), false);
    list.push_back({SysDomainStmt(), false, false});
    return list;
}
