#!/usr/bin/env python3
"""Runs the gSOAP 2.8 generator on the vekr schema and closes the known
differences between what it emits and the interface the module's programs
speak.

Outputs, written only when their contents change (so that an unchanged
schema rebuilds nothing):
  soapStub.h, soapH.h              declarations of every family and stub
  vekr_serializers_<i>.c           the serializer families, split for a
                                   parallel build
  vekr_client.c                    the client stubs
  vekr_defaults.c                  the scalar defaults as functions
  vekr_server.c, vekr_service.h,   the server skeleton and default
  vekr_service_ops.c               operation bodies (testbed only)
  vekr.wsdl, vekr.xsd, wsse.xsd,   the service description, saying what
  wsu.xsd, vekr_envelope.xsd       the wire carries

The event payload union is declared from the *.choices tables into
vekr_data.h, which the definition imports; the generator reads it from a
scratch folder.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

GEN_FLAGS = ['-c', '-2', '-z2', '-L', '-x']
# Types per chunk file of the generator (its smallest), the unit that
# split_sources distributes.
CHUNK_TYPES = 10


def fail(msg):
    sys.stderr.write('generate.py: %s\n' % msg)
    sys.exit(1)


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def write_if_changed(path, text):
    try:
        if read(path) == text:
            return
    except FileNotFoundError:
        pass
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, path)


def run_generator(soapcpp2, definition, outdir, side, extra, imports):
    cmd = [soapcpp2] + GEN_FLAGS + [side] + extra + [
        '-d', outdir, '-I', ':'.join([os.path.dirname(definition)] + imports), definition]
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         universal_newlines=True)
    if res.returncode != 0:
        sys.stderr.write(res.stdout)
        fail('soapcpp2 failed')


# ---------------------------------------------------------------- numbers

def load_numbers(schema_dir):
    numbers = {}
    owner = {}
    for path in sorted(glob.glob(os.path.join(schema_dir, '*.numbers'))):
        for lineno, line in enumerate(read(path).splitlines(), 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) < 2 or not fields[1].isdigit():
                fail('%s:%d: expected "name number"' % (path, lineno))
            name, num = fields[0], int(fields[1])
            if name in numbers:
                fail('%s:%d: %s numbered twice' % (path, lineno, name))
            if num in owner:
                fail('%s:%d: number %d of %s already taken by %s'
                     % (path, lineno, num, name, owner[num]))
            numbers[name] = num
            owner[num] = name
    return numbers


def load_list(schema_dir, suffix):
    names = set()
    for path in sorted(glob.glob(os.path.join(schema_dir, '*.' + suffix))):
        for line in read(path).splitlines():
            line = line.split('#', 1)[0].strip()
            if line:
                names.add(line)
    return names


# ------------------------------------------------------ event payload union

DATA_CHOICES = range(1, 67)
DATA_HEADER = 'vekr_data.h'


def load_choices(schema_dir):
    """The choices of _vekr__data from every theme's table, in choice
    order: (number, member, type)."""
    choices = {}
    members = {}
    for path in sorted(glob.glob(os.path.join(schema_dir, '*.choices'))):
        for lineno, line in enumerate(read(path).splitlines(), 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) != 3 or not fields[0].isdigit():
                fail('%s:%d: expected "number member type"' % (path, lineno))
            num, member, ctype = int(fields[0]), fields[1], fields[2]
            if num not in DATA_CHOICES:
                fail('%s:%d: choice %d outside %d to %d'
                     % (path, lineno, num, DATA_CHOICES[0], DATA_CHOICES[-1]))
            if num in choices:
                fail('%s:%d: choice %d already taken by %s' % (path, lineno, num, choices[num][0]))
            if member in members:
                fail('%s:%d: member %s already has choice %d' % (path, lineno, member, members[member]))
            choices[num] = (member, ctype)
            members[member] = num
    return [(n,) + choices[n] for n in sorted(choices)]


def data_header(choices):
    """The union's declaration: each choice holds its value in place."""
    rows = ''.join('\t%s%s %s;\n' % ('struct ' if ctype.startswith('_') else '', ctype, member)
                   for _, member, ctype in choices)
    return ('/* The event payload union, declared by generate.py from the *.choices\n'
            ' * tables, members in choice order. */\n\n'
            'union _vekr__data {\n%s};\n' % rows) if rows else ''


UNION_CHOICE = re.compile(r'#define SOAP_UNION__vekr__data_(\w+)(\s+)\((\d+)\)')


def number_choices(text, choices):
    numbers = {member: num for num, member, _ in choices}
    return UNION_CHOICE.sub(lambda m: '#define SOAP_UNION__vekr__data_%s%s(%d)'
                            % (m.group(1), m.group(2), numbers[m.group(1)]), text)


# The schema's two unions: the event payload and the device update's result.
UNION_READERS = ['_vekr__data', '_vekr__updateDeviceResult']


def union_reader(name):
    return (r'SOAP_FMAC3 union %s \* SOAP_FMAC4 soap_in_%s\('
            r'struct soap \*soap, int \*choice, union %s \*a\)\n\{' % (name, name, name))


def fix_data_reader(text):
    # An element that is no choice leaves the choice number 0; 2.8 stores
    # -1 unless some choice is a text.
    def repl(m):
        body = text[m.start():function_span(text, m.start())].replace('\t*choice = -1;\n', '\t*choice = 0;\n')
        if '\t*choice = 0;\n' not in body:
            fail('a union reader has an unexpected ending')
        return body
    for name in UNION_READERS:
        text = replace_function_body(text, union_reader(name), repl)
    return text


TYPE_DEF = re.compile(r'#define SOAP_TYPE_(\w+) \((\d+)\)')


def renumber(text, numbers, missing):
    def repl(m):
        name = m.group(1)
        if name not in numbers:
            missing.add(name)
            return m.group(0)
        return '#define SOAP_TYPE_%s (%d)' % (name, numbers[name])
    return TYPE_DEF.sub(repl, text)


# ------------------------------------------------------------ text fix-ups

def rename_time(text):
    # 2.8 calls the calendar-time serializer "dateTime"; ours is "time".
    text = re.sub(r'\bsoap_(default|serialize|put|out|get|in|new)_dateTime\b',
                  r'soap_\1_time', text)
    return re.sub(r'\bSOAP_(TYPE|DEFAULT)_dateTime\b', r'SOAP_\1_time', text)


def wire_name(enum, ident):
    prefix = enum + '__'
    if not ident.startswith(prefix):
        fail('enumerator %s of %s is not spelled %s<name>' % (ident, enum, prefix))
    name = ident[len(prefix):].replace('_x002d_', '-').replace('__', ':')
    return name[:-1] if name.endswith('_') else name


CODE_MAP = re.compile(
    r'static const struct soap_code_map soap_codes_(\w+)\[\] =\n\{(.*?)\n\};',
    re.S)
CODE_ROW = re.compile(r'\{ \(LONG64\)(\w+), "[^"]*" \}')


def fix_code_maps(text, enums):
    """The code maps get the wire names the enumerators spell, held in one
    block of names per enumeration with each row giving its name's place:
    no row holds an address, so loading the library relocates none."""
    def repl(m):
        enum = m.group(1)
        rows = CODE_ROW.findall(m.group(2))
        values = enums.get(enum)
        if values is None:
            fail('no declaration found for enumeration %s' % enum)
        if not rows:
            fail('enumeration %s has no code' % enum)
        names, places, at = [], [], 0
        for r in rows:
            name = wire_name(enum, r)
            names.append('"%s\\0"' % name)
            places.append('{ (int)%s, %d }' % (r, at))
            at += len(name.encode()) + 1
        return ('static const char soap_names_%s[] =\n\t%s;\n'
                'static const struct zor_code_row soap_codes_%s[] =\n{\t%s\n};'
                % (enum, '\n\t'.join(names), enum, ',\n\t'.join(places)))
    return CODE_MAP.sub(repl, text)


def enum_declarations(stub):
    enums = {}
    for m in re.finditer(r'\nenum (\w+) \{(.*?)\n\};', stub, re.S):
        values = [(i, int(v)) for i, v in
                  re.findall(r'(\w+) = (-?\d+)', m.group(2))]
        enums[m.group(1)] = values
    return enums


def function_span(text, start):
    """End offset of the top-level function whose header begins at start:
    generated functions close with a brace in the first column."""
    end = text.find('\n}\n', start)
    if end < 0:
        fail('unterminated function at offset %d' % start)
    return end + 3


def replace_function_body(text, header_re, make_body):
    out = []
    pos = 0
    for m in re.finditer(header_re, text):
        if m.start() < pos:
            continue
        end = function_span(text, m.start())
        out.append(text[pos:m.start()])
        out.append(make_body(m))
        pos = end
    out.append(text[pos:])
    return ''.join(out)


def code_table(enum):
    """The arguments naming an enumeration's code table."""
    return ('soap_codes_%s, (int)(sizeof soap_codes_%s / sizeof soap_codes_%s[0]), soap_names_%s'
            % (enum, enum, enum, enum))


def fix_enum_functions(text, enums):
    """Text-to-code, code-to-text and the reader of every enumeration go
    through the shared helpers, which keep the lax and strict rules."""
    def s2(m):
        head, enum = m.group(0), m.group(1)
        maxcode = max(v for _, v in enums[enum])
        helper = 'zor_soap_s2qname_enum' if enum == 'wsse__FaultcodeEnum' else 'zor_soap_s2enum'
        return ('%s\n{\n\treturn %s(soap, s, (int *)(void *)a, %s, %dL);\n}\n'
                % (head.rstrip('\n{').rstrip(), helper, code_table(enum), maxcode))

    def to_s(m):
        head, enum = m.group(0), m.group(1)
        return ('%s\n{\n\treturn zor_soap_enum2s(soap, %s, (int)n);\n}\n'
                % (head.rstrip('\n{').rstrip(), code_table(enum)))

    def reader(m):
        head, ctype, enum = m.group(0), m.group(1), m.group(2)
        return ('%s\n{\n\treturn (%s *)zor_soap_in_enum(soap, tag, (int *)(void *)a, type, '
                'SOAP_TYPE_%s, (int (*)(struct soap *, const char *, int *))soap_s2%s);\n}\n'
                % (head.rstrip('\n{').rstrip(), ctype, enum, enum))

    text = replace_function_body(
        text, r'SOAP_FMAC3S int SOAP_FMAC4S soap_s2(\w+)\(struct soap \*soap, const char \*s, enum \w+ \*a\)\n\{',
        s2)
    text = replace_function_body(
        text, r'SOAP_FMAC3S const char\* SOAP_FMAC4S soap_(\w+)2s\(struct soap \*soap, enum \w+ n\)\n\{',
        to_s)
    text = replace_function_body(
        text, r'SOAP_FMAC3 (enum \w+) \* SOAP_FMAC4 soap_in_(\w+)\(struct soap \*soap, const char \*tag, enum \w+ \*a, const char \*type\)\n\{',
        reader)
    return text


BASE64_OUT = ('SOAP_FMAC3 int SOAP_FMAC4 soap_out_xsd__base64Binary_(struct soap *soap, const char *tag, '
              'int id, const struct xsd__base64Binary_ *a, const char *type)\n{\n')

STRICT_EMPTY = re.compile(
    r"\telse if \(\(soap->mode & SOAP_XML_STRICT\) && \*soap->href != '#'\)\n"
    r"\t\{\tsoap->error = SOAP_OCCURS;\n\t\treturn NULL;\n\t\}\n")


def fix_records(text):
    # A record read under a declared type name refuses an element declared
    # as another type.
    text = text.replace(
        '\tif (soap_element_begin_in(soap, tag, 0, NULL))\n\t\treturn NULL;\n\t(void)type; /* appease -Wall -Werror */\n',
        '\tif (soap_element_begin_in(soap, tag, 0, NULL))\n\t\treturn NULL;\n'
        '\tif (type && *type && *soap->type && soap_match_tag(soap, soap->type, type))\n'
        '\t{\tsoap->error = SOAP_TYPE;\n\t\treturn NULL;\n\t}\n')
    # A record that holds a union names no choice by default.
    text = text.replace('\ta->__union = -1;\n', '\ta->__union = 0;\n')
    # An empty element of a record reads as the record's defaults, also in
    # strict mode.
    text = STRICT_EMPTY.sub('', text)
    # A null attribute is left out, never written as attr="".
    text = re.sub(
        r'soap_set_attr\(soap, ("[^"]+"), a->(\w+) \? (soap_\w+2s)\(soap, a->\2\) : "", 1\);',
        r'if (a->\2)\n\t\tsoap_set_attr(soap, \1, \3(soap, a->\2), 1);', text)
    # Binary data without bytes writes no element (2.8 writes an empty one).
    text = text.replace(BASE64_OUT, BASE64_OUT + '\tif (!a->__ptr)\n\t\treturn SOAP_OK;\n')
    # A type without a case writes nothing.
    text = text.replace(
        'return soap_element_empty(soap, tag, 0, NULL); /* unknown type to serialize */',
        'return SOAP_OK;')
    # The fault text carries no language attribute.
    text = text.replace('\tif (soap->lang)\n\t\tsoap_set_attr(soap, "xml:lang", soap->lang, 1);\n', '')
    # The literal part of a fault detail is an element, not the empty text
    # found at the detail's end.
    text = text.replace('if (soap_inliteral(soap, "-any", (char**)&a->__any))',
                        'if (soap_peek_element(soap) == SOAP_OK && soap_inliteral(soap, "-any", (char**)&a->__any))')
    # Floats in the module's format unless the caller chose another.
    text = re.sub(r'\breturn soap_outfloat\(', 'return zor_soap_outfloat(', text)
    # The script variables' list answer names its count "-size" as its
    # result (other list answers name the count with the list).
    text = text.replace('soap_element_result(soap, "-sizevariableKey");', 'soap_element_result(soap, "-size");')
    return text


DETAIL_OBJECT = ('\t\t\t{\tif ((a->fault = soap_getelement(soap, "fault", &a->__type)))\n'
                 '\t\t\t\t{\tsoap_flag_fault = 0;\n')


def fix_fault_detail(text):
    # A detail names the type of the object it holds, and none without one:
    # the whole-schema reader leaves its number behind when a read fails.
    if DETAIL_OBJECT not in text:
        return text
    return text.replace(DETAIL_OBJECT,
                        '\t\t\t{\tint t = a->__type;\n'
                        '\t\t\t\tif ((a->fault = soap_getelement(soap, "fault", &t)))\n'
                        '\t\t\t\t{\ta->__type = t;\n\t\t\t\t\tsoap_flag_fault = 0;\n')


def required_unions(schema_dir):
    """Records whose union member the definition marks required (2.8
    ignores the mark): {record: member}."""
    found = {}
    for path in glob.glob(os.path.join(schema_dir, '*.h')):
        for m in re.finditer(r'\nstruct (\w+) \{(.*?)\n\};', read(path), re.S):
            u = re.search(r'\bunion \w+ (\w+) 1;', m.group(2))
            if u:
                found[m.group(1)] = u.group(1)
    return found


def fix_required_unions(text, unions):
    """A strict read of a record without an element of its required union
    fails with the occurrence error, like any required member."""
    for record, member in unions.items():
        def repl(m):
            body = text[m.start():function_span(text, m.start())]
            strict = re.search(r'if \(\(soap->mode & SOAP_XML_STRICT\) && \((.*?)\)\)\n', body)
            flag = 'size_t soap_flag_%s = 1;' % member
            if not strict or flag not in body:
                fail('the reader of %s has an unexpected required test' % record)
            return body.replace(strict.group(0), 'if ((soap->mode & SOAP_XML_STRICT) && (%s || soap_flag_%s > 0))\n'
                                % (strict.group(1), member), 1)
        text = replace_function_body(
            text, r'SOAP_FMAC3 struct %s \* SOAP_FMAC4 soap_in_%s\(struct soap \*soap, const char \*tag, ' % (record, record), repl)
    return text


LIST_ITEM = re.compile(
    r'(\t+)if \(soap->error == SOAP_TAG_MISMATCH && !soap_element_begin_in\(soap, "[^"]+", 1, NULL\)\)\n'
    r'\t+\{\tif \(a->(\w+) == NULL\)')
LOOP_HEAD = '\t\tfor (;;)\n\t\t{\tsoap->error = SOAP_TAG_MISMATCH;\n'
READER = re.compile(r'SOAP_FMAC3 [^\n]* SOAP_FMAC4 soap_in_\w+\(struct soap \*soap, const char \*tag, [^\n]*\)\n\{\n')


def fix_list_runs(text):
    """A list is read from its first run of items only: once another
    element follows the run, later items are elements that no member takes
    (skipped, or refused in strict mode). 2.8 appends them. Each list gets a
    state: 0 no item yet, 2 an item was just read, 1 the run goes on, 3 the
    run is over."""
    def fix(body):
        lists = [m.group(2) for m in LIST_ITEM.finditer(body)]
        if not lists:
            return body
        if body.count(LOOP_HEAD) != 1:
            fail('a list reader has an unexpected member loop')
        head_end = body.index('{\n') + 2
        body = body[:head_end] + ''.join('\tint soap_run_%s = 0;\n' % m for m in lists) + body[head_end:]
        body = body.replace(LOOP_HEAD, LOOP_HEAD + ''.join(
            '\t\t\tif (soap_run_%s)\n\t\t\t\tsoap_run_%s = soap_run_%s == 2 ? 1 : 3;\n' % (m, m, m)
            for m in lists))
        for m in lists:
            body = re.sub(r'(\t+)if \(soap->error == SOAP_TAG_MISMATCH && (!soap_element_begin_in\(soap, "[^"]+", 1, NULL\)\)\n'
                          r'\t+\{\tif \(a->%s == NULL\))' % m,
                          r'\1if (soap_run_%s != 3 && soap->error == SOAP_TAG_MISMATCH && \2' % m, body, count=1)
            done = '\t\t\t\t\ta->%s = NULL;\n\t\t\t\t\tcontinue;\n' % m
            if body.count(done) != 1:
                fail('the list %s has an unexpected item reader' % m)
            body = body.replace(done, '\t\t\t\t\ta->%s = NULL;\n\t\t\t\t\tsoap_run_%s = 2;\n\t\t\t\t\tcontinue;\n' % (m, m))
        return body

    out = []
    pos = 0
    for m in READER.finditer(text):
        if m.start() < pos:
            continue
        end = function_span(text, m.start())
        out.append(text[pos:m.start()])
        out.append(fix(text[m.start():end]))
        pos = end
    out.append(text[pos:])
    return ''.join(out)


# ------------------------------------------------------ service description

DESCRIPTION = ['vekr.wsdl', 'vekr.xsd', 'wsse.xsd', 'wsu.xsd']
SCHEMA_FILES = {'vekr.xsd': 'vekr.xsd',
                'http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd': 'wsse.xsd',
                'http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd': 'wsu.xsd'}
ENUM_VALUE = re.compile(r'<enumeration value="[^"]*"/><!-- (\w+) -->')
BODY_IN = ('    <input>\n          <SOAP:body use="literal" parts="Body"/>\n    </input>')
HEADER_IN = ('    <input>\n          <SOAP:header use="literal" message="tns:ServiceHeader" part="Security"/>\n'
             '          <SOAP:body use="literal" parts="Body"/>\n    </input>')

# A SOAP 1.2 envelope whose header entries and body element must be
# elements the description declares, for validating whole messages.
ENVELOPE_XSD = '''<?xml version="1.0" encoding="UTF-8"?>
<!-- The SOAP 1.2 envelope as the interface's messages use it: the header
     entries and the body's element are the elements the description
     declares. -->
<schema xmlns="http://www.w3.org/2001/XMLSchema" xmlns:env="http://www.w3.org/2003/05/soap-envelope"
  targetNamespace="http://www.w3.org/2003/05/soap-envelope" elementFormDefault="qualified">
  <import namespace="vekr.xsd" schemaLocation="vekr.xsd"/>
  <import namespace="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd" schemaLocation="wsse.xsd"/>
  <element name="Envelope">
    <complexType>
      <sequence>
        <element name="Header" minOccurs="0">
          <complexType>
            <sequence><any namespace="##other" processContents="strict" minOccurs="0" maxOccurs="unbounded"/></sequence>
          </complexType>
        </element>
        <element name="Body">
          <complexType>
            <sequence><any namespace="##other" processContents="strict" minOccurs="0" maxOccurs="1"/></sequence>
          </complexType>
        </element>
      </sequence>
    </complexType>
  </element>
</schema>
'''


def fix_description(text, enums, standalone):
    """The description says what the wire carries, as the serializers
    write and read it: enumeration values by the enumerators' spellings,
    bytes from 0 to 255, the security header on every request, and schemas
    libxml2 compiles (no nillable beside a ref)."""
    names = sorted(enums, key=len, reverse=True)

    def value(m):
        ident = m.group(1)
        enum = next((e for e in names if ident.startswith(e + '__')), None)
        if enum is None:
            fail('enumeration value %s of no known enumeration' % ident)
        return '<enumeration value="%s"/><!-- %s -->' % (wire_name(enum, ident), ident)
    text = ENUM_VALUE.sub(value, text)
    # An answer whose record is named apart travels under its operation's
    # element, which the description declares beside the record's own.
    for record, element in RESPONSE_ELEMENTS.items():
        own, wire = schema_name(record).split(':', 1)[1], element.split(':', 1)[1]
        declared = '<element name="%s" type="vekr:%s"/>' % (own, own)
        text = text.replace(declared, declared + '\n    <element name="%s" type="vekr:%s"/>' % (wire, own))
        text = text.replace('<part name="Body" element="vekr:%s"/><!-- vekr__%s::result -->'
                            % (own, wire[:-len('Response')]),
                            '<part name="Body" element="vekr:%s"/><!-- vekr__%s::result -->'
                            % (wire, wire[:-len('Response')]))
    text = text.replace('type="xsd:byte"', 'type="xsd:unsignedByte"')
    # soapcpp2 reads "_x509C" in a type's reference as the escape _xHHHH and
    # writes the character U+509C: the wire name keeps the five letters.
    text = re.sub(r'vekr-([^\x00-\x7f])', lambda m: 'x%04X' % ord(m.group(1)), text)
    text = re.sub(r'(<element ref="[^"]+"[^>]*?) nillable="true"', r'\1', text)
    if standalone:
        def located(m):
            ns = m.group(1)
            if ns not in SCHEMA_FILES:
                return ''
            return '<import namespace="%s" schemaLocation="%s"/>' % (ns, SCHEMA_FILES[ns])
        text = re.sub(r'<import namespace="([^"]+)"/>', located, text)
    else:
        text = text.replace(BODY_IN, HEADER_IN)
        text = text.replace('<SOAP:address location="http://localhost:80"/>',
                            '<SOAP:address location="http://localhost:9910"/>')
    return text


def fix_client(text):
    # The project's fault receipt in place of the runtime's, so that an empty
    # body or a wrong element gives the right error.
    text = text.replace('return soap_recv_fault(soap, 0);',
                        'return zor_soap_recv_fault(soap);')
    return fix_response_elements(text, 'soap_get_%s(soap, result, "%s"')


# Responses whose record is named apart from the operation: the answer
# travels under the operation's element, the record's own element serves
# the whole-schema reader and writer. The generator can say only the latter.
RESPONSE_ELEMENTS = {'_vekr__ebipav6InfoResponse': 'vekr:getEbipav6InfoResponse'}


def fix_response_elements(text, call):
    for record, element in RESPONSE_ELEMENTS.items():
        own = call % (record, schema_name(record))
        if own not in text:
            fail('no exchange of %s found' % record)
        text = text.replace(own, call % (record, element))
    return text


def hidden_patterns(nostubs):
    pats = [r'soap_new_\w+', r'soap_send_vekr__\w+', r'soap_recv_vekr__\w+',
            r'soap_\w+_zor_\w+_anchor', r'soap_header']
    pats += [r'soap_call_%s' % re.escape(op) for op in sorted(nostubs)]
    return re.compile(r'^(SOAP_FMAC[35]S? )(.*? SOAP_FMAC[46]S? (?:%s)\()' % '|'.join(pats),
                      re.M)


def hide_extras(text, hidden):
    return hidden.sub(r'ZOR_SOAP_LOCAL \1\2', text)


def normalise(text, definition):
    text = re.sub(r'SOAP_SOURCE_STAMP\("@\(#\) (\S+) ver ([\d.]+) [^"]*"\)',
                  r'SOAP_SOURCE_STAMP("@(#) \1 ver \2")', text)
    return text.replace(definition, os.path.basename(definition))


STUB_PREAMBLE = '''
/* Generator extras the interface does not name stay inside the library. */
#ifndef ZOR_SOAP_LOCAL
# define ZOR_SOAP_LOCAL __attribute__((visibility("hidden")))
#endif
'''

H_APPENDIX = '''
/* Runtime hooks this library provides for libgsoap, declared here with C
 * linkage for C++ callers too (which define WITH_STATIC to skip the
 * runtime's own declarations), and the helpers the generated code calls. */
extern SOAP_NMAC struct Namespace namespaces[];
SOAP_FMAC3 void SOAP_FMAC4 soap_fault(struct soap*);
SOAP_FMAC3 const char ** SOAP_FMAC4 soap_faultcode(struct soap*);
SOAP_FMAC3 const char ** SOAP_FMAC4 soap_faultsubcode(struct soap*);
SOAP_FMAC3 const char ** SOAP_FMAC4 soap_faultstring(struct soap*);
SOAP_FMAC3 const char ** SOAP_FMAC4 soap_faultdetail(struct soap*);
SOAP_FMAC3 const char * SOAP_FMAC4 soap_fault_subcode(struct soap*);
SOAP_FMAC3 const char * SOAP_FMAC4 soap_fault_string(struct soap*);
SOAP_FMAC3 const char * SOAP_FMAC4 soap_fault_detail(struct soap*);
SOAP_FMAC3 void SOAP_FMAC4 soap_serializefault(struct soap*);
SOAP_FMAC3 void SOAP_FMAC4 soap_serializeheader(struct soap*);
SOAP_FMAC3 int SOAP_FMAC4 soap_getheader(struct soap*);
SOAP_FMAC3 int SOAP_FMAC4 soap_putheader(struct soap*);
SOAP_FMAC3 int SOAP_FMAC4 soap_getfault(struct soap*);
SOAP_FMAC3 int SOAP_FMAC4 soap_putfault(struct soap*);
SOAP_FMAC3 void * SOAP_FMAC4 soap_dupelement(struct soap*, const void*, int);
SOAP_FMAC3 void SOAP_FMAC4 soap_delelement(const void*, int);
/* A row of an enumeration's code table: the code, and where its wire name
 * starts in the enumeration's block of names. */
struct zor_code_row { int code; unsigned int name; };
ZOR_SOAP_LOCAL int zor_soap_s2enum(struct soap*, const char*, int*, const struct zor_code_row*, int,
                                   const char*, long);
ZOR_SOAP_LOCAL int zor_soap_s2qname_enum(struct soap*, const char*, int*, const struct zor_code_row*, int,
                                         const char*, long);
ZOR_SOAP_LOCAL const char *zor_soap_enum2s(struct soap*, const struct zor_code_row*, int, const char*, int);
ZOR_SOAP_LOCAL int *zor_soap_in_enum(struct soap*, const char*, int*, const char*, int,
                                     int (*)(struct soap*, const char*, int*));
ZOR_SOAP_LOCAL int zor_soap_outfloat(struct soap*, const char*, int, const float*, const char*, int);
ZOR_SOAP_LOCAL int zor_soap_recv_fault(struct soap*);
'''


# ------------------------------------------------------ whole-schema dispatch

NUMBERS_AND_TIMES = ['byte', 'xsd__short', 'short', 'xsd__int', 'int', 'long', 'xsd__float', 'float',
                     'xsd__unsignedByte', 'xsd__byte', 'unsignedByte', 'xsd__unsignedShort', 'unsignedShort',
                     'xsd__unsignedInt', 'unsignedInt', 'xsd__unsignedLong', 'unsignedLong']
TIMES = ['xsd__dateTime_', 'time']
STRINGS = ['xsd__hexBinary', 'xsd__base64Binary', 'xsd__dateTime', 'xsd__string', '_QName', 'string']
PLAIN = {'int', 'byte', 'string', 'short', 'long', 'float', 'unsignedByte', 'unsignedShort', 'unsignedInt',
         'unsignedLong'}
CASE_RANGE = range(1, 2000)


def schema_name(name):
    if name.startswith('PointerTo'):
        return schema_name(name[len('PointerTo'):])
    if name in PLAIN:
        return 'xsd:' + name
    if name == 'time':
        return 'xsd:dateTime'
    if name == '_QName':
        return 'QName'
    bare = name.lstrip('_')
    if bare.endswith('_'):
        bare = bare[:-1]
    if '__' not in bare:
        return None
    prefix, local = bare.split('__', 1)
    return '%s:%s' % (prefix, local)


def classify(name, enums):
    if name.startswith('PointerTo'):
        return 'pointer'
    if name in NUMBERS_AND_TIMES or name in TIMES:
        return 'number'
    if name in STRINGS:
        return 'string'
    if name == 'xsd__base64Binary_':
        return 'base64'
    if name in enums:
        return 'enum'
    if name.startswith('_') and '__' in name:
        return 'element'
    if name.startswith('vekr__'):
        return 'record'
    return None


# Write forms of the dispatch's kind table: bit 0 a case to read and write,
# bit 1 a case to mark, bit 2 written under its own element name, bit 3
# written under "QName".
KIND_CASE, KIND_MARK, KIND_ELEMENT, KIND_QNAME = 1, 2, 4, 8


def dispatch_cases(numbers, present, enums):
    """Every type with a case, by number: {name: kind}."""
    kinds = {}
    for name in present:
        num = numbers.get(name)
        kind = classify(name, enums)
        if num in CASE_RANGE and kind and schema_name(name):
            kinds[name] = kind
    return kinds


def name_tests(kinds, numbers):
    """The types the reader tests by name, in the interface's order."""
    order = [n for n in NUMBERS_AND_TIMES if n in kinds]
    order += sorted((n for n in kinds if kinds[n] == 'enum' and n not in ('wsse__FaultcodeEnum', 'xsd__boolean')),
                    key=lambda n: -numbers[n])
    order += [n for n in ('wsse__FaultcodeEnum', 'xsd__boolean') if n in kinds]
    order += [n for n in TIMES if n in kinds]
    order += sorted((n for n in kinds if kinds[n] in ('element', 'record')), key=lambda n: -numbers[n])
    order += [n for n in ('xsd__base64Binary_',) if n in kinds]
    order += [n for n in STRINGS if n in kinds]
    return order


def c_table(ctype, name, values, per_line=16):
    rows = [', '.join(str(v) for v in values[i:i + per_line]) for i in range(0, len(values), per_line)]
    return 'static const %s %s[%d] = {\n\t%s\n};\n' % (ctype, name, len(values), ',\n\t'.join(rows))


def dispatch_functions(numbers, present, enums):
    """soap_getelement, soap_putelement and soap_markelement over every type
    that has a number from 1 to 1999, in the interface's order of name
    tests. The names, their offsets, the kinds and the order of name tests
    are constant tables of plain numbers and one text, so that loading the
    library relocates nothing for them; each function is one switch of
    calls over the numbers."""
    kinds = dispatch_cases(numbers, present, enums)
    by_number = sorted(kinds, key=lambda n: numbers[n])
    tests = name_tests(kinds, numbers)

    blob, offset = [], {}
    size = 0
    for name in by_number:
        sname = schema_name(name)
        if sname not in offset:
            offset[sname] = size
            blob.append(sname)
            size += len(sname) + 1
    offset_type = 'unsigned short' if size <= 0xffff else 'unsigned int'
    name_at = [0] * CASE_RANGE.stop
    kind_of = [0] * CASE_RANGE.stop
    for name in by_number:
        num, kind = numbers[name], kinds[name]
        name_at[num] = offset[schema_name(name)]
        k = KIND_CASE
        if kind not in ('number', 'enum') and num >= 3:
            k |= KIND_MARK
        if kind == 'element':
            k |= KIND_ELEMENT
        if name == '_QName':
            k |= KIND_QNAME
        kind_of[num] = k

    tables = ['/* The whole-schema dispatch\'s tables: for each type number from 1 to',
              ' * 1999 its kind (%d with a case, %d marked, %d name tests) and the place of'
              % (len(by_number), sum(1 for k in kind_of if k & KIND_MARK), len(tests)),
              ' * its schema name in zor_dispatch_names; the name tests by number, in',
              ' * their order. */',
              'static const char zor_dispatch_names[] =']
    tables += ['\t"%s\\0"' % n for n in blob]
    tables[-1] += ';'
    tables.append(c_table(offset_type, 'zor_dispatch_name_at', name_at))
    tables.append(c_table('unsigned char', 'zor_dispatch_kind', kind_of, 32))
    tables.append(c_table('unsigned short', 'zor_dispatch_tests', [numbers[n] for n in tests]))

    strings = [n for n in by_number if kinds[n] == 'string']
    read = ['static void *zor_dispatch_read(struct soap *soap, int n, const char *type)', '{', '\tswitch (n)', '\t{']
    for name in by_number:
        if kinds[name] == 'string':
            read.append('\tcase SOAP_TYPE_%s:\n\t{\tchar **s = soap_in_%s(soap, NULL, NULL, type);\n'
                        '\t\treturn s ? *s : NULL;\n\t}' % (name, name))
        else:
            read.append('\tcase SOAP_TYPE_%s:\n\t\treturn soap_in_%s(soap, NULL, NULL, type);' % (name, name))
    read += ['\tdefault:', '\t\treturn NULL;', '\t}', '}', '']

    get = ['SOAP_FMAC3 void * SOAP_FMAC4 soap_getelement(struct soap *soap, const char *tag, int *type)',
           '{', '\tconst char *t;', '\tsize_t i;', '\tint n;', '\t(void)tag;', '\tif (soap_peek_element(soap))',
           '\t\treturn NULL;', '\tif (!*soap->id || !(n = soap_lookup_type(soap, soap->id)))',
           '\t\tn = soap_lookup_type(soap, soap->href);', '\t*type = n;',
           '\tif (n > 0 && n < %d && zor_dispatch_kind[n])' % CASE_RANGE.stop,
           '\t\treturn zor_dispatch_read(soap, n, zor_dispatch_names + zor_dispatch_name_at[n]);',
           '\t/* By the declared type, else by the element\'s name. */',
           '\tt = *soap->type ? soap->type : soap->tag;',
           '\tfor (i = 0; i < sizeof(zor_dispatch_tests) / sizeof(*zor_dispatch_tests); i++)',
           '\t{\tn = zor_dispatch_tests[i];',
           '\t\tif (!soap_match_tag(soap, t, zor_dispatch_names + zor_dispatch_name_at[n]))',
           '\t\t{\t*type = n;', '\t\t\treturn zor_dispatch_read(soap, n, NULL);', '\t\t}', '\t}',
           '\tsoap->error = SOAP_TAG_MISMATCH;', '\treturn NULL;', '}', '']

    put = ['SOAP_FMAC3 int SOAP_FMAC4 soap_putelement(struct soap *soap, const void *ptr, const char *tag, int id, int type)',
           '{', '\tconst char *name;', '\tint kind;',
           '\tif (type <= 0 || type >= %d || !(kind = zor_dispatch_kind[type]))' % CASE_RANGE.stop,
           '\t\treturn SOAP_OK;',
           '\tname = zor_dispatch_names + zor_dispatch_name_at[type];',
           '\t/* Element records go under their own name and QName under its own,',
           '\t * undeclared; the rest under the caller\'s tag, declared. */',
           '\tif (kind & %d)' % KIND_ELEMENT, '\t{\ttag = name;', '\t\tname = "";', '\t}',
           '\telse if (kind & %d)' % KIND_QNAME, '\t{\ttag = "QName";', '\t\tname = "";', '\t}',
           '\tswitch (type)', '\t{']
    put.append(''.join('\tcase SOAP_TYPE_%s:\n' % n for n in strings) +
               '\t\treturn soap_out_string(soap, tag, id, (char*const*)(void*)&ptr, name);')
    for name in by_number:
        if kinds[name] != 'string':
            put.append('\tcase SOAP_TYPE_%s:\n\t\treturn soap_out_%s(soap, tag, id, ptr, name);' % (name, name))
    put += ['\tdefault:', '\t\treturn SOAP_OK;', '\t}', '}', '']

    mark = ['SOAP_FMAC3 void SOAP_FMAC4 soap_markelement(struct soap *soap, const void *ptr, int type)',
            '{', '\tswitch (type)', '\t{']
    mark.append(''.join('\tcase SOAP_TYPE_%s:\n' % n for n in strings if kind_of[numbers[n]] & KIND_MARK) +
                '\t\tsoap_serialize_string(soap, (char*const*)(void*)&ptr);\n\t\tbreak;')
    for name in by_number:
        if kinds[name] != 'string' and kind_of[numbers[name]] & KIND_MARK:
            mark.append('\tcase SOAP_TYPE_%s:\n\t\tsoap_serialize_%s(soap, ptr);\n\t\tbreak;' % (name, name))
    mark += ['\tdefault:', '\t\tbreak;', '\t}', '}', '']
    return ('\n'.join(tables) + '\n' + '\n'.join(read) + '\n' + '\n'.join(get), '\n'.join(put), '\n'.join(mark))


def fix_dispatch(text, dispatch):
    get, put, mark = dispatch
    text = replace_function_body(
        text, r'SOAP_FMAC3 void \* SOAP_FMAC4 soap_getelement\(struct soap \*soap, const char \*tag, int \*type\)\n\{',
        lambda m: get)
    text = replace_function_body(
        text, r'SOAP_FMAC3 int SOAP_FMAC4 soap_putelement\(struct soap \*soap, const void \*ptr, const char \*tag, int id, int type\)\n\{',
        lambda m: put)
    return replace_function_body(
        text, r'SOAP_FMAC3 void SOAP_FMAC4 soap_markelement\(struct soap \*soap, const void \*ptr, int type\)\n\{',
        lambda m: mark)


DEFAULT_MACRO = re.compile(
    r'#ifdef SOAP_DEFAULT_(\w+)\n#define soap_default_(\w+)\(soap, a\) \(\*\(a\) = SOAP_DEFAULT_\w+\)\n'
    r'#else\n#define soap_default_\2\(soap, a\) \(\*\(a\) = \(([^)]+)\)0\)\n#endif\n')


def default_functions(soap_h):
    """The scalar defaults that 2.8 has only as macros become functions,
    so that callers can link to them."""
    defs = []

    def repl(m):
        macro, name, ctype = m.group(1), m.group(2), m.group(3).strip()
        defs.append('SOAP_FMAC3 void SOAP_FMAC4 soap_default_%s(struct soap *soap, %s *a)\n{\n\t(void)soap;\n'
                    '#ifdef SOAP_DEFAULT_%s\n\t*a = SOAP_DEFAULT_%s;\n#else\n\t*a = (%s)0;\n#endif\n}\n'
                    % (name, ctype, macro, macro, ctype))
        return 'SOAP_FMAC3 void SOAP_FMAC4 soap_default_%s(struct soap*, %s *);\n' % (name, ctype)
    soap_h = DEFAULT_MACRO.sub(repl, soap_h)
    return soap_h, '#include "soapH.h"\n\n' + '\n'.join(defs)


def split_sources(chunks, parts):
    """Distributes the generator's chunk files over a fixed number of
    outputs, so that the build knows its sources before generating: the
    largest chunk first, each to the output that holds the least so far,
    so that every output carries a share and none is the build's long
    pole. Each output keeps its chunks in the generator's order."""
    load = [0] * parts
    owner = {}
    for i in sorted(range(len(chunks)), key=lambda i: (-len(chunks[i]), i)):
        part = min(range(parts), key=lambda p: (load[p], p))
        owner[i] = part
        load[part] += len(chunks[i])
    out = [[] for _ in range(parts)]
    for i, c in enumerate(chunks):
        out[owner[i]].append(c)
    return [''.join(o) if o else '#include "soapH.h"\n' for o in out]


def service_ops(server_stub):
    """Default bodies of every server operation: each hands its response
    record to the testbed's handler."""
    section = server_stub.split('Server-Side Operations', 1)
    if len(section) < 2:
        return '', ''
    decls = re.findall(r'SOAP_FMAC5 int SOAP_FMAC6 (vekr__\w+)\(struct soap\*([^;]*)\);',
                       section[1])
    header = ['/* Server operations of the vekr schema (testbed only). */',
              '#ifndef VEKR_SERVICE_H', '#define VEKR_SERVICE_H', '#include "soapH.h"',
              'int zor_testbed_soap_answer(struct soap *soap, const char *op, int response_type, void *response);',
              'SOAP_FMAC5 int SOAP_FMAC6 soap_serve(struct soap*);',
              'SOAP_FMAC5 int SOAP_FMAC6 soap_serve_request(struct soap*);']
    body = ['#include "vekr_service.h"', '']
    for op, args in decls:
        header.append('SOAP_FMAC5 int SOAP_FMAC6 %s(struct soap*%s);' % (op, args))
        params = [a.strip() for a in args.split(',') if a.strip()]
        named = []
        for i, p in enumerate(params):
            m = re.match(r'^(.*?[\s*])(\w+)$', p)
            if m and m.group(1).strip() not in ('struct', 'enum', 'unsigned', 'const', 'signed'):
                p = m.group(1).rstrip()
            named.append('%s a%d' % (p, i))
        result = params[-1] if params else ''
        m = re.match(r'struct (\w+)\s*\*', result)
        rtype = 'SOAP_TYPE_' + m.group(1) if m else '0'
        last = 'a%d' % (len(params) - 1) if params else 'NULL'
        unused = ''.join('\t(void)a%d;\n' % i for i in range(len(params) - 1))
        body.append('SOAP_FMAC5 int SOAP_FMAC6 %s(struct soap *soap%s)\n{\n%s'
                    '\treturn zor_testbed_soap_answer(soap, "%s", %s, (void *)%s);\n}\n'
                    % (op, ''.join(', ' + n for n in named), unused, op[len('vekr__'):], rtype, last))
    header.append('#endif')
    return '\n'.join(header) + '\n', '\n'.join(body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--soapcpp2', required=True)
    ap.add_argument('--definition', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--parts', type=int, default=8)
    args = ap.parse_args()

    schema_dir = os.path.dirname(os.path.abspath(args.definition))
    definition = os.path.abspath(args.definition)
    numbers = load_numbers(schema_dir)
    choices = load_choices(schema_dir)
    required = required_unions(schema_dir)
    hidden = hidden_patterns(load_list(schema_dir, 'nostubs'))
    os.makedirs(args.out, exist_ok=True)

    with tempfile.TemporaryDirectory() as tmp:
        client_dir = os.path.join(tmp, 'client')
        server_dir = os.path.join(tmp, 'server')
        union_dir = os.path.join(tmp, 'union')
        os.mkdir(client_dir)
        os.mkdir(server_dir)
        os.mkdir(union_dir)
        with open(os.path.join(union_dir, DATA_HEADER), 'w', encoding='utf-8') as f:
            f.write(data_header(choices))
        run_generator(args.soapcpp2, definition, client_dir, '-C', ['-f%d' % CHUNK_TYPES], [union_dir])
        run_generator(args.soapcpp2, definition, server_dir, '-S', ['-w'], [union_dir])

        stub = read(os.path.join(client_dir, 'soapStub.h'))
        enums = enum_declarations(stub)
        missing = set()

        def common(text):
            text = rename_time(text)
            text = renumber(text, numbers, missing)
            text = number_choices(text, choices)
            text = hide_extras(text, hidden)
            return normalise(text, definition)

        stub = common(stub).replace('#include "stdsoap2.h"\n',
                                    '#include "stdsoap2.h"\n' + STUB_PREAMBLE, 1)
        soap_h, defaults = default_functions(read(os.path.join(client_dir, 'soapH.h')))
        soap_h = common(soap_h)
        defaults = common(defaults)
        soap_h = soap_h.replace('\n#endif\n\n/* End of soapH.h */',
                                H_APPENDIX + '\n#endif\n\n/* End of soapH.h */')
        if H_APPENDIX not in soap_h:
            fail('soapH.h has an unexpected ending')

        # The unions live only inside the records that select their choice.
        unions = set(re.findall(r'^union (\w+)\n\{', stub, re.M))
        present = set(m.group(1) for m in TYPE_DEF.finditer(stub + soap_h)) - unions
        dispatch = dispatch_functions(numbers, present, enums)
        chunks = []
        for path in sorted(glob.glob(os.path.join(client_dir, 'soapC_*.c'))):
            text = common(read(path))
            text = fix_code_maps(text, enums)
            text = fix_enum_functions(text, enums)
            text = fix_records(text)
            text = fix_fault_detail(text)
            text = fix_required_unions(text, required)
            text = fix_list_runs(text)
            text = fix_data_reader(text)
            text = fix_dispatch(text, dispatch)
            chunks.append(text)
        client = fix_client(common(read(os.path.join(client_dir, 'soapClient.c'))))
        server = common(read(os.path.join(server_dir, 'soapServer.c'))).replace(
            '#include "soapH.h"', '#include "vekr_service.h"', 1)
        server = fix_response_elements(server, 'soap_put_%s(soap, &result, "%s"')
        service_h, service_c = service_ops(read(os.path.join(server_dir, 'soapStub.h')))

        if missing:
            fail('no type number for: %s' % ', '.join(sorted(missing)))

        for name in DESCRIPTION:
            text = normalise(read(os.path.join(client_dir, name)), definition)
            write_if_changed(os.path.join(args.out, name), fix_description(text, enums, name != 'vekr.wsdl'))
        write_if_changed(os.path.join(args.out, 'vekr_envelope.xsd'), ENVELOPE_XSD)
        write_if_changed(os.path.join(args.out, 'soapStub.h'), stub)
        write_if_changed(os.path.join(args.out, 'soapH.h'), soap_h)
        for i, text in enumerate(split_sources(chunks, args.parts)):
            write_if_changed(os.path.join(args.out, 'vekr_serializers_%d.c' % i), text)
        write_if_changed(os.path.join(args.out, 'vekr_client.c'), client)
        write_if_changed(os.path.join(args.out, 'vekr_defaults.c'), defaults)
        write_if_changed(os.path.join(args.out, 'vekr_server.c'), server)
        write_if_changed(os.path.join(args.out, 'vekr_service.h'), service_h)
        write_if_changed(os.path.join(args.out, 'vekr_service_ops.c'), service_c)


if __name__ == '__main__':
    main()
