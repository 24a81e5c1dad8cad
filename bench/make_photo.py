#!/usr/bin/python3
"""Writes a 12-megapixel JPEG (4000 × 3000) about as costly to decode as a phone's photo (5 MB):
smooth colour fields with fine grain. The photo benchmarks print this picture twenty times.

usage: bench/make_photo.py OUTPUT.jpg   (Pillow: python3-pil, which python3-reportlab brings)
"""
import sys

from PIL import Image, ImageChops

base = Image.merge("RGB", [Image.effect_noise((80, 60), 90).resize((4000, 3000), Image.BICUBIC) for _ in range(3)])
grain = Image.merge("RGB", [Image.effect_noise((4000, 3000), 25) for _ in range(3)])
ImageChops.add(base, grain, scale=1.6, offset=-30).save(sys.argv[1], quality=90)
