#!/usr/bin/env python3
"""Every shipped scene, shared template and the scene list pass docs/scene.schema.json, and the
schema refuses the mistakes it is there to catch."""
import json
import pathlib
import unittest

import jsonschema

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCHEMA = json.loads((ROOT / "docs" / "scene.schema.json").read_text(encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(SCHEMA)


def validator(definition=None):
    """The whole schema (a scene file), or one of its definitions as the document's shape."""
    schema = SCHEMA if definition is None else {
        "$schema": SCHEMA["$schema"], "$defs": SCHEMA["$defs"], "$ref": f"#/$defs/{definition}"}
    return jsonschema.Draft202012Validator(schema)


SCENE, TEMPLATE, LIST = validator(), validator("object"), validator("sceneList")


def problems(check, doc):
    return [f"/{'/'.join(map(str, e.absolute_path))}: {e.message}"
            for e in sorted(check.iter_errors(doc), key=lambda e: list(map(str, e.absolute_path)))]


class ShippedContent(unittest.TestCase):
    def test_every_file_passes(self):
        content = ROOT / "content"
        files = [(content / "scenes.json", LIST)]
        files += [(p, SCENE) for p in sorted((content / "scenes").glob("*.json"))]
        files += [(p, TEMPLATE) for p in sorted((content / "templates").glob("*.json"))]
        self.assertGreater(len(files), 20)
        for path, check in files:
            with self.subTest(file=str(path.relative_to(ROOT))):
                found = problems(check, json.loads(path.read_text(encoding="utf-8")))
                self.assertEqual(found, [], f"{path.relative_to(ROOT)} refused by the schema")


class Refuses(unittest.TestCase):
    def test_mistakes(self):
        cases = [
            (SCENE, {"object": []}, "'object' was unexpected"),
            (SCENE, {"objects": [{"name": "A", "chidren": []}]}, "/objects/0"),
            (SCENE, {"objects": [{"name": "A", "layer": 32}]}, "/objects/0"),
            (SCENE, {"objects": [{"transform": {"position": [0, 1]}}]}, "/objects/0"),
            (TEMPLATE, {"instance": "Wall", "overrides": [{"object": "Wall", "type": "X"}]}, ""),
            (TEMPLATE, {"instance": "Wall", "components": [{"fields": {}}]}, ""),
            (TEMPLATE, {"name": "A", "components": [{"type": "Button", "onClick": [{"target": "B"}]}]}, ""),
            (TEMPLATE, {"name": "A", "components": [{"type": "Constant", "events": {"rewardEvent": {}}}]}, ""),
            (LIST, {"scenes": ["a", "a"]}, "/scenes"),
            (LIST, {"scenes": [""]}, ""),
        ]
        for check, doc, where in cases:
            with self.subTest(doc=json.dumps(doc)):
                found = problems(check, doc)
                self.assertNotEqual(found, [], "accepted")
                self.assertTrue(any(where in p for p in found), found)


if __name__ == "__main__":
    unittest.main()
