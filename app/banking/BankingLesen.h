#pragma once
// Reading a record of the bank files by its id: false for id 0 or when it is gone, never an
// error of the record layer.

#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/LiesID.h"
