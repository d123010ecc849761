#!/usr/bin/env python3
"""The plug-in interface's flat records decoded from the format's own tables, for the tests.

Usage: records_oracle.py FILE   FILE holds one material record (296 bytes) then one texture stage
                                record (844 bytes), little-endian; prints "field=value" lines.
"""
import struct
import sys

# Offset, format and name of every field (padding left out).
MATERIAL = [(0, '256s', 'name'), (256, '<I', 'diffuse'), (260, '<I', 'ambient'),
            (264, '<I', 'specular'), (268, '<I', 'emissive'), (272, '<f', 'power'),
            (276, '<i', 'stageCount'), (280, '<f', 'opacity'), (284, '<?', 'additive'),
            (288, '<f', 'secondPercent'), (292, '<?', 'drawOption')]
STAGE = [(0, '256s', 'name'), (256, '512s', 'imageName'), (768, '<i', 'kind'), (772, '<f', 'percent'),
         (776, '<i', 'wordA'), (780, '<?', 'invert'), (781, '<?', 'mirrorU'), (782, '<?', 'mirrorV'),
         (783, '<?', 'keepU'), (784, '<?', 'keepV'), (788, '<i', 'coordGeneration'),
         (796, '<f', 'rotationCentreU'), (800, '<f', 'rotationCentreV'), (804, '<f', 'scaleU'),
         (808, '<f', 'scaleV'), (812, '<f', 'rotation'), (816, '<i', 'magFilter'),
         (820, '<i', 'minFilter'), (824, '<i', 'mipFilter'), (828, '<f', 'mipBias'),
         (832, '<i', 'maxAnisotropy'), (836, '<i', 'colourOp'), (840, '<i', 'wordB')]


def show(prefix, data, table):
    for offset, fmt, name in table:
        (value,) = struct.unpack_from(fmt, data, offset)
        if isinstance(value, bytes):
            end = value.find(b'\0')
            value = 'unterminated' if end < 0 else '%d:%s' % (end, value[:end].decode('latin-1'))
        elif isinstance(value, float):
            value = '%g' % value
        elif fmt == '<I':
            value = '0x%06X' % value
        print('%s.%s=%s' % (prefix, name, value))


if __name__ == '__main__':
    data = open(sys.argv[1], 'rb').read()
    if len(data) != 296 + 844:
        print('size=%d' % len(data))
        sys.exit(1)
    show('material', data[:296], MATERIAL)
    show('stage', data[296:], STAGE)
