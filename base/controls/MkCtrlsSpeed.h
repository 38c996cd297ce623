#pragma once
// How a record selection edit finds the record a user typed: the complete key, or the beginning
// of a key that exactly one record has.

#include "base/records/SSMkAcc.h"

// The key shortened to the prefix it stands for. Only a key as long as its index is shortened:
// trailing segments that are entirely empty are removed (string segments empty when all blanks
// or zero bytes, others when all zero), and a remaining last string segment loses its trailing
// blanks and zero bytes. Any other key comes back unchanged.
TKeyBuffer ShortenSelectKey(TTable* table, int8_t keyNo, const TKeyBuffer& key);

// Reads into rec the record whose key equals key, or else the one record whose key begins with
// the shortened key; 0 when exactly one record matches, 4 when none or several do. The record's
// position block keeps the tolerated statuses 4 and 9.
int16_t ReadSelectRecord(TRecord* rec, int8_t keyNo, const TKeyBuffer& key);
