#!/usr/bin/env python3
"""The content formatter: where lines break, what it keeps exactly, what it refuses, --check."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "format_content.py"
sys.path.insert(0, str(SCRIPT.parent))
import format_content  # noqa: E402


class Layout(unittest.TestCase):
    def test_layouts(self):
        # (input, expected output)
        key = "k" * 80
        cases = [
            ('{"position":[0,1.50,-2e3]}', '{"position": [0, 1.50, -2e3]}\n'),
            ("[]", "[]\n"),
            ('{"a":{},"b":[]}', '{"a": {}, "b": []}\n'),
            ('{"text":"城郊 \\u00e9 \\"q\\""}', '{"text": "城郊 é \\"q\\""}\n'),
            # 100 columns fit on one line, 101 do not.
            ('{"%s": "%s"}' % (key, "v" * 12), '{"%s": "%s"}\n' % (key, "v" * 12)),
            ('{"%s": "%s"}' % (key, "v" * 13), '{\n  "%s": "%s"\n}\n' % (key, "v" * 13)),
            # A broken object keeps its short members on one line each.
            ('{"objects":[{"name":"%s","transform":{"position":[1,2,3]}}]}' % ("n" * 40),
             '{\n  "objects": [\n    {"name": "%s", "transform": {"position": [1, 2, 3]}}\n  ]\n}\n'
             % ("n" * 40)),
        ]
        for text, expected in cases:
            with self.subTest(text=text[:40]):
                out = format_content.format_text(text)
                self.assertEqual(out, expected)
                self.assertEqual(format_content.format_text(out), out, "not stable")

    def test_refuses(self):
        for text, message in [('{"a": 1, "a": 2}', 'key "a" appears twice'),
                              ('{"a": NaN}', "NaN is not JSON"),
                              ('{"a": 1,}', "Expecting property name")]:
            with self.subTest(text=text):
                with self.assertRaisesRegex(Exception, message):
                    format_content.format_text(text)


class Check(unittest.TestCase):
    def run_script(self, *args):
        return subprocess.run([sys.executable, str(SCRIPT), *args], capture_output=True, text=True)

    def test_check_reports_and_rewrite_fixes(self):
        with tempfile.TemporaryDirectory() as d:
            good = pathlib.Path(d, "good.json")
            bad = pathlib.Path(d, "bad.json")
            broken = pathlib.Path(d, "broken.json")
            good.write_text('{"a": [1, 2]}\n')
            bad.write_text('{ "a" : [1,2] }')
            broken.write_text('{"a": ')
            r = self.run_script("--check", str(good), str(bad))
            self.assertEqual(r.returncode, 1)
            self.assertIn("bad.json", r.stderr)
            self.assertNotIn("good.json", r.stderr)
            self.assertEqual(bad.read_text(), '{ "a" : [1,2] }', "--check wrote a file")

            r = self.run_script(str(good), str(bad), str(broken))
            self.assertEqual(r.returncode, 2)
            self.assertIn("broken.json", r.stderr)
            self.assertEqual(bad.read_text(), '{"a": [1, 2]}\n')
            self.assertEqual(broken.read_text(), '{"a": ', "a broken file was touched")
            self.assertEqual(self.run_script("--check", str(good), str(bad)).returncode, 0)


if __name__ == "__main__":
    unittest.main()
