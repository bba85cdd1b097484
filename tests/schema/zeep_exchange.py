#!/usr/bin/python3
"""An independent SOAP stack against the partner service stand-in, working
from the service description alone: zeep loads the description and calls
every operation listed in the operations file with the sample request's
values and the security header, then compares the response with the
sample response, both as zeep reads them. Every envelope on the wire,
zeep's requests and the service's responses, is written to the output
folder and validated against the description with xmllint.

Usage: zeep_exchange.py WSDL ENDPOINT OPERATIONS OUTDIR
OPERATIONS holds one operation a line: name, request and response
samples, separated by tabs. Prints one line per failure and exits 1 when
there is any."""
import os
import subprocess
import sys

from lxml import etree
import zeep
from zeep.helpers import serialize_object
from zeep.plugins import HistoryPlugin

VEKR = 'vekr.xsd'
SESSION_KEY = 'ZRKEY-0001'


def declared(xml):
    # Samples carry no namespace declarations.
    start = xml.index('<') + 1
    end = min(i for i in (xml.find(' ', start), xml.find('>', start), xml.find('/', start)) if i > 0)
    return xml[:end] + ' xmlns:vekr="%s"' % VEKR + xml[end:]


def parse(client, xml, complete=False):
    node = etree.fromstring(declared(xml))
    element = client.get_element(node.tag)
    value = serialize_object(element.parse(node, client.wsdl.types))
    return filled(element.type, value, node) if complete else value


def filled(xsd_type, value, node):
    """zeep reads an empty element as None, and then refuses to send None
    for a required element: an element the sample holds is sent, an empty
    record as an empty record, an empty text as an empty text."""
    if value is None:
        value = {} if hasattr(xsd_type, 'elements') else ''
    if not isinstance(value, dict) or not hasattr(xsd_type, 'elements'):
        return value
    children = {}
    for child in node:
        children.setdefault(etree.QName(child).localname, []).append(child)
    for name, element in xsd_type.elements:
        if name not in children:
            continue
        if element.max_occurs != 1:
            value[name] = [filled(element.type, v, n) for v, n in zip(value.get(name) or [], children[name])]
        else:
            value[name] = filled(element.type, value.get(name), children[name][0])
    return value


def main():
    wsdl, endpoint, operations, outdir = sys.argv[1:5]
    history = HistoryPlugin()
    client = zeep.Client(wsdl, plugins=[history], settings=zeep.Settings(strict=True))
    binding = next(iter(client.wsdl.bindings))
    service = client.create_service(binding, endpoint)
    failures = []
    envelopes = []
    with open(operations, encoding='utf-8') as f:
        rows = [line.rstrip('\n').split('\t') for line in f if line.strip()]
    for op, request, response in rows:
        try:
            values = parse(client, request, complete=True)
            # By the header part the binding declares for the operation.
            getattr(service, op)(**values, _soapheaders={
                'Security': {'VekrSessionKeyToken': {'krelSessionKey': SESSION_KEY}}})
            received = history.last_received['envelope']
            body = received.find('{http://www.w3.org/2003/05/soap-envelope}Body')
            got = serialize_object(client.get_element(body[0].tag).parse(body[0], client.wsdl.types))
            expected = parse(client, response)
            if got != expected:
                failures.append('%s: response %r, sent %r' % (op, got, expected))
        except Exception as e:  # one failure a line, then the next operation
            failures.append('%s: %s: %s' % (op, type(e).__name__, e))
            continue
        for side, envelope in (('request', history.last_sent['envelope']), ('response', received)):
            path = os.path.join(outdir, '%s.%s.xml' % (op, side))
            with open(path, 'wb') as out:
                out.write(etree.tostring(envelope, xml_declaration=True, encoding='UTF-8'))
            envelopes.append(path)
    if envelopes:
        schema = os.path.join(os.path.dirname(wsdl), 'vekr_envelope.xsd')
        lint = subprocess.run(['xmllint', '--noout', '--schema', schema] + envelopes,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        failures += [line for line in lint.stdout.splitlines() if not line.endswith(' validates')]
    for line in failures:
        print(line)
    print('%d operations, %d envelopes, %d failures' % (len(rows), len(envelopes), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
