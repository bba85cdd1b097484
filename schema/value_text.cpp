// Text rules of the generated enumeration readers and writers, and the
// float format, shared by every type of the schema.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "schema/generated.hpp"

namespace {

// A decimal number where a code has no name: base 10, sign allowed, the
// whole text used; lax mode stores any 32-bit number, strict mode only 0 to
// the enumeration's largest code.
int store_number(struct soap *soap, const char *s, int *a, long maxcode)
{
    const bool strict = (soap->mode & SOAP_XML_STRICT) != 0;
    if (*s == '\0') {
        if (strict)
            return soap->error = SOAP_TYPE;
        *a = 0;
        return SOAP_OK;
    }
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(s, &end, 10);
    if (end == s || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return soap->error = SOAP_TYPE;
    if (strict && static_cast<unsigned long>(n) > static_cast<unsigned long>(maxcode))
        return soap->error = SOAP_TYPE;
    *a = static_cast<int>(n);
    return SOAP_OK;
}

// The first row named text, as the runtime's own code maps are searched.
const struct zor_code_row *row_named(const struct zor_code_row *rows, int count, const char *names,
                                     const char *text)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names + rows[i].name, text) == 0)
            return &rows[i];
    return nullptr;
}

} // namespace

extern "C" {

int zor_soap_s2enum(struct soap *soap, const char *s, int *a, const struct zor_code_row *rows, int count,
                    const char *names, long maxcode)
{
    if (s == nullptr)
        return soap->error;
    if (const struct zor_code_row *hit = row_named(rows, count, names, s)) {
        *a = hit->code;
        return SOAP_OK;
    }
    return store_number(soap, s, a, maxcode);
}

// The fault codes are qualified names: any prefix bound to their namespace
// reads by name; the decimal fallback takes the text as received.
int zor_soap_s2qname_enum(struct soap *soap, const char *s, int *a, const struct zor_code_row *rows,
                          int count, const char *names, long maxcode)
{
    if (s == nullptr)
        return soap->error;
    char *normal = nullptr;
    if (soap_s2QName(soap, s, &normal, 0, -1, nullptr) == SOAP_OK && normal != nullptr) {
        if (const struct zor_code_row *hit = row_named(rows, count, names, normal)) {
            *a = hit->code;
            return SOAP_OK;
        }
    }
    soap->error = SOAP_OK;
    return store_number(soap, s, a, maxcode);
}

const char *zor_soap_enum2s(struct soap *soap, const struct zor_code_row *rows, int count, const char *names,
                            int n)
{
    for (int i = 0; i < count; ++i)
        if (rows[i].code == n)
            return names + rows[i].name;
    return soap_long2s(soap, static_cast<long>(n));
}

int *zor_soap_in_enum(struct soap *soap, const char *tag, int *a, const char *type, int t,
                      int (*s2)(struct soap *, const char *, int *))
{
    if (soap_element_begin_in(soap, tag, 0, nullptr))
        return nullptr;
    if (type != nullptr && *type != '\0' && *soap->type != '\0' && soap_match_tag(soap, soap->type, type)) {
        soap->error = SOAP_TYPE;
        return nullptr;
    }
    // A value the reader allocates starts as the enumeration's default, so
    // that an empty tag never hands back uninitialised memory.
    const bool fresh = a == nullptr;
    a = static_cast<int *>(soap_id_enter(soap, soap->id, a, t, sizeof(int), nullptr, nullptr, nullptr, nullptr));
    if (a == nullptr)
        return nullptr;
    if (fresh)
        *a = 0;
    if (soap->body && *soap->href != '#') {
        // Content, possibly empty: converted by the text rules.
        if (s2(soap, soap_value(soap), a) != SOAP_OK || soap_element_end_in(soap, tag))
            return nullptr;
        return a;
    }
    // One empty tag keeps the value; a reference is filled when its target
    // is read.
    a = static_cast<int *>(soap_id_forward(soap, soap->href, a, 0, t, t, sizeof(int), 0, nullptr, nullptr));
    if (soap->body && soap_element_end_in(soap, tag))
        return nullptr;
    return a;
}

// The module writes floats with "%.8g"; a caller that set a format of its
// own keeps it.
int zor_soap_outfloat(struct soap *soap, const char *tag, int id, const float *p, const char *type, int n)
{
    const char *saved = soap->float_format;
    const bool runtime_default = saved != nullptr && std::strcmp(saved, "%.9G") == 0;
    if (runtime_default)
        soap->float_format = "%.8g";
    const int result = soap_outfloat(soap, tag, id, p, type, n);
    if (runtime_default)
        soap->float_format = saved;
    return result;
}

} // extern "C"
