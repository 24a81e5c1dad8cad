#!/usr/bin/python3
"""Lays out the same offer document as makeOfferPdf with ReportLab, for comparison.

Prints the time per PDF build (median of several builds, in process; wall-clock and CPU) for 10,
100 and 1,000 items, without photos and with the given 12-megapixel photos. Usage:
    reportlab_offer.py ASSETS_DIR [PHOTO ...]
"""
import io
import statistics
import sys
import time

from reportlab.graphics.barcode.qr import QrCodeWidget
from reportlab.graphics.shapes import Drawing
from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.platypus import (HRFlowable, Image, PageBreak, Paragraph, SimpleDocTemplate, Spacer, Table,
                                TableStyle)

SHADE = colors.HexColor("#FFE7DD")
RULE = colors.HexColor("#BDBDBD")


def register_fonts(assets):
    pdfmetrics.registerFont(TTFont("Doc", f"{assets}/arial.ttf"))
    pdfmetrics.registerFont(TTFont("Doc-Bold", f"{assets}/arial-bold.ttf"))


def style(size, bold=False):
    return ParagraphStyle("s", fontName="Doc-Bold" if bold else "Doc", fontSize=size, leading=size * 1.15)


def money(amount):
    whole, frac = f"{abs(amount):.2f}".split(".")
    grouped = f"{int(whole):,}".replace(",", ".")
    return f"{'-' if amount < 0 else ''}{grouped},{frac} EUR"


def box(title, lines, width):
    content = [[Paragraph(title, style(10, True))]] + [[Paragraph(line, style(9))] for line in lines if line.strip()]
    table = Table(content, colWidths=[width])
    table.setStyle(TableStyle([("BOX", (0, 0), (-1, -1), 1, RULE), ("LEFTPADDING", (0, 0), (-1, -1), 8),
                               ("TOPPADDING", (0, 0), (-1, -1), 1), ("BOTTOMPADDING", (0, 0), (-1, -1), 2)]))
    return table


def build(items, photos, assets):
    out = io.BytesIO()
    doc = SimpleDocTemplate(out, pagesize=A4, leftMargin=26, rightMargin=26, topMargin=26, bottomMargin=26)
    width = A4[0] - 52
    story = []
    title = Table([[Image(f"{assets}/icon/merivo_icon.png", 70, 70),
                    [Paragraph("MERIVO", style(24, True)), Paragraph("VAŽNI PLANOVI. NAŠA RJEŠENJA.", style(9))]]],
                  colWidths=[82, width - 82])
    story += [title, Spacer(1, 10)]
    strip = Table([[Paragraph("<b>Br.: 03/05.24</b>  Datum: 15.05.2024.  Vrijeme: 10:30  Mjesto: Zagreb  "
                              "Valuta: EUR  Obračun PDV-a: 25%", style(12))]], colWidths=[width])
    strip.setStyle(TableStyle([("BACKGROUND", (0, 0), (-1, -1), SHADE), ("LEFTPADDING", (0, 0), (-1, -1), 8)]))
    story += [strip, Spacer(1, 9)]
    half = (width - 8) / 2
    story += [Table([[box("KLIJENT", ["Ivan Horvat", "Ilica 12, 10000 Zagreb", "OIB: 12345678901"], half - 12), "",
                      box("OBJEKT", ["Kuća Horvat – kupaonica"], half - 12)]], colWidths=[half, 8, half]),
              Spacer(1, 9)]
    cell, head = style(8.5), style(8.5, True)
    rows = [[Paragraph(t, head) for t in ("#", "Opis", "Kol.", "JM", "Vrsta", "Iznos")]]
    subtotal = 0.0
    for i, (description, kind, quantity, price) in enumerate(items):
        subtotal += quantity * price
        rows.append([Paragraph(str(i + 1), cell), Paragraph(description, cell), Paragraph(f"{quantity:.2f}", cell),
                     Paragraph("m²", cell), Paragraph(kind, cell), Paragraph(money(quantity * price), cell)])
    table = Table(rows, colWidths=[24, width - 286, 50, 40, 82, 90], repeatRows=0)
    table.setStyle(TableStyle([("GRID", (0, 0), (-1, -1), 1, RULE), ("BACKGROUND", (0, 0), (-1, 0), SHADE),
                               ("VALIGN", (0, 0), (-1, -1), "TOP"), ("LEFTPADDING", (0, 0), (-1, -1), 4),
                               ("RIGHTPADDING", (0, 0), (-1, -1), 4), ("TOPPADDING", (0, 0), (-1, -1), 4),
                               ("BOTTOMPADDING", (0, 0), (-1, -1), 4)]))
    story += [table, Spacer(1, 8)]
    total = subtotal * 0.95
    lines = [("Popust (5%)", -subtotal * 0.05), ("Osnovica", total), ("PDV (25%)", total * 0.25)]
    totals = Table([[Paragraph(label, style(10, True)), Paragraph(money(amount), style(10, True))]
                    for label, amount in lines] +
                   [[Paragraph("ZA PLATITI", style(14, True)), Paragraph(money(total * 1.25), style(15, True))]],
                   colWidths=[120, 100], hAlign="RIGHT")
    story += [HRFlowable(width=220, hAlign="RIGHT"), totals, Spacer(1, 8),
              box("NAPOMENA", ["Cijene vrijede 30 dana."], 200), Spacer(1, 8)]
    qr = QrCodeWidget("MERIVO|PONUDA|03/05.24|15.05.2024.|10:30|Ivan Horvat|Kuća|%.2f|EUR" % (total * 1.25),
                      barLevel="L")
    x0, y0, x1, y1 = qr.getBounds()
    drawing = Drawing(82, 82, transform=[82 / (x1 - x0), 0, 0, 82 / (y1 - y0), 0, 0])
    drawing.add(qr)
    drawing.hAlign = "RIGHT"
    story += [drawing, Paragraph("Skeniraj za podatke ponude", style(7))]
    if photos:
        story += [PageBreak(), Paragraph("PRETHODNI RADOVI", style(22, True)), Spacer(1, 6),
                  Paragraph("Ponuda 03/05.24", style(10)), Spacer(1, 14)]
        frames = [Image(path, 242, 162, kind="proportional") for path in photos]
        grid = [frames[i:i + 2] for i in range(0, len(frames), 2)]
        photo_table = Table(grid, colWidths=[260, 260])
        photo_table.setStyle(TableStyle([("BOX", (0, 0), (-1, -1), 1, RULE)]))
        story.append(photo_table)
    doc.build(story)
    return out.getvalue()


def main():
    assets, photos = sys.argv[1], sys.argv[2:]
    register_fonts(assets)
    for with_photos in (False, True) if photos else (False,):
        for count in (10, 100, 1000):
            items = [(f"Keramičke pločice 30×60, polaganje na ljepilo, stavka {i + 1}",
                      "Rad / ruke" if i % 2 else "Materijal", 1.5 + i, 18.5) for i in range(count)]
            runs = 3 if count == 1000 or with_photos else 7
            wall, cpu = [], []
            for _ in range(runs):
                start, start_cpu = time.perf_counter(), time.process_time()
                build(items, photos if with_photos else [], assets)
                wall.append((time.perf_counter() - start) * 1000)
                cpu.append((time.process_time() - start_cpu) * 1000)
            print(f"reportlab items={count} photos={len(photos) if with_photos else 0}: "
                  f"{statistics.median(wall):.1f} ms wall, {statistics.median(cpu):.1f} ms CPU")


if __name__ == "__main__":
    main()
