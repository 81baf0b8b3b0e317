// A strict reader of the CSV texts the program writes (RFC 4180, records ended by CR
// LF), for the fuzzers' rules: a text it cannot read breaks a rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"

namespace tarvik::fuzz {

// The records of a CSV text, each cut into its fields, quotes undone.
inline std::vector<std::vector<std::string>> ReadCsv(std::string_view csv)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    std::size_t i = 0;
    while (i < csv.size()) {
        if (csv[i] == '"') {
            ++i;
            for (;;) {
                FUZZ_CHECK(i < csv.size());
                if (csv[i] == '"') {
                    if (i + 1 < csv.size() && csv[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += csv[i++];
            }
            FUZZ_CHECK(i == csv.size() || csv[i] == ',' || csv[i] == '\r');
            continue;
        }
        if (csv[i] == ',') {
            fields.push_back(field);
            field.clear();
            ++i;
        } else if (csv[i] == '\r') {
            FUZZ_CHECK(i + 1 < csv.size() && csv[i + 1] == '\n');
            fields.push_back(field);
            field.clear();
            records.push_back(fields);
            fields.clear();
            i += 2;
        } else {
            FUZZ_CHECK(csv[i] != '\n');
            field += csv[i++];
        }
    }
    FUZZ_CHECK(field.empty() && fields.empty());
    return records;
}

}  // namespace tarvik::fuzz
