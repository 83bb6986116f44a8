# Reads an identification block file as Python sees it: keys in file order with their
# JSON types, owners key by key, and the string values.
import json, sys
raw = open(sys.argv[1], 'rb').read()
pairs = json.loads(raw.decode('utf-8'), object_pairs_hook=lambda p: p)
def kind(v):
    return {str: 's', bool: 'b', int: 'i', list: 'l'}.get(type(v), '?')
top = [[k, kind(v)] for k, v in pairs]
owners = [[[k, kind(v), v] for k, v in o] for k, v in pairs if k == 'proprietarios' for o in v]
values = {k: v for k, v in pairs if kind(v) == 's'}
print(json.dumps({'top': top, 'owners': owners, 'values': values, 'indented': raw.startswith(b'{\n    "')}))
