// Word documents (.docx) read back for the tests: the parts of the zip archive and the text of
// the document.
import assert from 'node:assert/strict';
import { inflateRawSync } from 'node:zlib';

// The file entries of a zip archive by name, read through its central directory.
export function unzip(bytes) {
    const zip = Buffer.from(bytes);
    const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
    assert.ok(end >= 0, 'no end of central directory');
    const count = zip.readUInt16LE(end + 10);
    let at = zip.readUInt32LE(end + 16);
    const entries = new Map();
    for (let i = 0; i < count; ++i) {
        assert.equal(zip.readUInt32LE(at), 0x02014b50, 'bad central directory entry');
        const method = zip.readUInt16LE(at + 10);
        const packedSize = zip.readUInt32LE(at + 20);
        const size = zip.readUInt32LE(at + 24);
        const nameLength = zip.readUInt16LE(at + 28);
        const extraLength = zip.readUInt16LE(at + 30);
        const commentLength = zip.readUInt16LE(at + 32);
        const local = zip.readUInt32LE(at + 42);
        const name = zip.toString('utf8', at + 46, at + 46 + nameLength);
        assert.equal(zip.readUInt32LE(local), 0x04034b50, `bad local header of ${name}`);
        const data = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
        const packed = zip.subarray(data, data + packedSize);
        assert.ok(method === 0 || method === 8, `${name}: compression method ${method}`);
        const content = method === 8 ? inflateRawSync(packed) : packed;
        assert.equal(content.length, size, `${name}: size`);
        entries.set(name, content);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

// Two archives hold the same entries with the same content, document.xml compared as text for
// a readable difference.
export function assertSameParts(actual, expected) {
    assert.deepEqual([...actual.keys()], [...expected.keys()]);
    assert.equal(actual.get('word/document.xml').toString('utf8'), expected.get('word/document.xml').toString('utf8'));
    for (const [name, content] of expected)
        assert.ok(actual.get(name).equals(content), `${name} differs`);
}

// The document's text, markup removed.
export function documentText(parts) {
    return parts.get('word/document.xml').toString('utf8').replace(/<[^>]*>/g, '');
}
