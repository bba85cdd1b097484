/* Built-in types and the extension pair. The xsd__ names are the ones the
 * records use; each also brings in the generator's plain serializer of its
 * in-memory type. */

typedef char *xsd__string;
typedef char *xsd__dateTime;       /* text, passed through unchanged */
typedef char *xsd__base64Binary;   /* text already in base64 */
typedef char *xsd__hexBinary;      /* text of hexadecimal digits */
typedef int xsd__int;
typedef short xsd__short;
typedef unsigned char xsd__byte;   /* unsigned on the wire: 0 to 255 */
typedef unsigned char xsd__unsignedByte;
typedef unsigned short xsd__unsignedShort;
typedef unsigned int xsd__unsignedInt;
typedef unsigned int xsd__unsignedLong; /* 32 bits, the module's long */
typedef float xsd__float;
typedef time_t xsd__dateTime_;     /* calendar time, converted by the runtime */

enum xsd__boolean { xsd__boolean__false_ = 0, xsd__boolean__true_ = 1 };

/* Raw bytes, encoded by the runtime; the only type that can travel as an
 * attachment. */
struct xsd__base64Binary_ {
	unsigned char *__ptr;
	int __size;
	char *id;
	char *type;
	char *options;
};

/* Anchors that make the generator emit its plain long and unsigned long
 * serializers; no member uses them. */
typedef long zor_long_anchor;
typedef unsigned long zor_unsignedLong_anchor;

/* One named value beyond a record's own members: the text is the element's
 * content, the name its attribute "vekr:name". */
struct _vekr__extraData {
	xsd__string __item;
	@char *name 1;
};
